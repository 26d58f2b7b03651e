// Prepended to the program's JavaScript (--pre-js): the canvas it draws on,
// how Emscripten's messages reach the console, what the page shows when the
// program cannot start, and what it does once the first frame is drawn.
Module['canvas'] = document.getElementById('scene');
// Emscripten's GL emulation announces itself as it starts ("WARNING: using
// emscripten GL emulation ..."); newer Emscripten prints that through
// console.error. It is a notice, not an error: the page prints it as a warning.
Module['printErr'] = function(text) {
  (/^WARNING: using emscripten GL /.test(text) ? console.warn : console.error)(text);
};

// The program cannot start: the page says why in words (index.html holds the
// texts), instead of leaving a black canvas. kind is 'no-webgl' or 'failed'.
function pageFailed(kind) {
  var root = document.documentElement;
  if (root.dataset['failed']) return;
  root.dataset['failed'] = kind;
  Module['canvas'].style.display = 'none';
  var message = document.getElementById(kind);
  if (message) message.hidden = false;
}

// The WebAssembly did not load or compile, or the runtime stopped.
Module['onAbort'] = function() { pageFailed('failed'); };

// Once the page has drawn, its files are kept for a visit offline by the
// service worker (sw.js); only where the page was served, not opened from disk.
function pageStarted() {
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(function() {});
  }
}
