// Prepended to the program's JavaScript (--pre-js): the canvas it draws on,
// and the end of the program (exit) handed to the page (glut_page.js).
Module['canvas'] = document.getElementById('scene');
Module['quit'] = function(status, toThrow) {
  if (typeof TeaPage != 'undefined') TeaPage.end(status);
  throw toThrow;
};
