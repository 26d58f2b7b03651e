// Prepended to the program's JavaScript (--pre-js): the canvas it draws on,
// how Emscripten's messages reach the console, and what the page does when
// the program cannot start and once the first frame is drawn (page.js, which
// the page loads first).
Module['canvas'] = document.getElementById('scene');
// Emscripten's GL emulation announces itself as it starts ("WARNING: using
// emscripten GL emulation ...", twice): a note for developers, not for a
// visitor's console, which a normal start leaves empty. Anything else is an
// error.
Module['printErr'] = function(text) {
  if (!/^WARNING: using emscripten GL /.test(text)) console.error(text);
};

// Emscripten 3.1.6 (Debian 12) first fetches the WebAssembly built into
// teatable.js from its data: address, and decodes it itself when that fails.
// A strict Content-Security-Policy (connect-src 'self') refuses the fetch,
// and the browser says so in the console as an error. Until the program
// runs, the page declines such a fetch at once, quietly, as the policy would
// loudly; every other fetch goes as ever.
var pageFetch = window.fetch;
if (typeof pageFetch == 'function') {
  window.fetch = function(resource) {
    if (typeof resource == 'string' && resource.lastIndexOf('data:', 0) == 0) {
      return Promise.reject(new TypeError('not fetched: a data: address'));
    }
    return pageFetch.apply(this, arguments);
  };
  Module['preRun'] = [function() { window.fetch = pageFetch; }];
}

// The program cannot start: kind is 'no-webgl' or 'failed'.
function pageFailed(kind) {
  if (typeof teatablePage == 'object') teatablePage.failed(kind);
}

// The WebAssembly did not load or compile, or the runtime stopped.
Module['onAbort'] = function() { pageFailed('failed'); };

// The first frame is drawn.
function pageStarted() {
  if (typeof teatablePage == 'object') teatablePage.started();
}
