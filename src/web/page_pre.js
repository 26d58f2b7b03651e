// Prepended to the program's JavaScript (--pre-js): the canvas it draws on,
// and how Emscripten's messages reach the console.
Module['canvas'] = document.getElementById('scene');
// Emscripten's GL emulation announces itself as it starts ("WARNING: using
// emscripten GL emulation ..."); newer Emscripten prints that through
// console.error. It is a notice, not an error: the page prints it as a warning.
Module['printErr'] = function(text) {
  (/^WARNING: using emscripten GL /.test(text) ? console.warn : console.error)(text);
};
