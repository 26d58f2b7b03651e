/*
 * GLUT on the page, for the browser build: the parts of Emscripten's GLUT
 * (library_glut.js) that this program needs to behave as it does under
 * freeglut on X11 and Windows. Linked with --js-library; each function here
 * replaces Emscripten's of the same name.
 *
 * - Keys: Emscripten hands Backspace and Delete to the special-key callback
 *   and drops Ctrl-combinations; freeglut hands them to the keyboard callback
 *   as characters (8, 127, Ctrl-A as 1 ...). Characters here are what X11's
 *   XLookupString gives, special keys what freeglut maps.
 * - Pointer: Emscripten gives the passive-motion callback the previous
 *   position; freeglut gives the position the pointer moved to.
 * - Timer and drawing: exit() leaves Emscripten's timers and frames running.
 *   Once the program has ended (exit() inside one of its callbacks) no
 *   callback of the program runs again and the page says so.
 * - Window: the canvas fills the browser window and follows its size (the
 *   reshape callback is called, as for a resized window). Full screen needs a
 *   user gesture in a browser, so glutFullScreen only asks for it on a click.
 */

var LibraryTeaPage = {
  $TeaPage__deps: ['$GLUT', '$callUserCallback'],
  $TeaPage: {
    ended: false,
    started: false,
    keyboardFunc: 0,
    specialFunc: 0,
    passiveMotionFunc: 0,
    wantFullscreen: false,
    frameRequested: false,
    goingFullscreen: false,

    // Runs a callback of the program; exit() inside it ends the page. exit()
    // throws Emscripten's ExitStatus out of the program, in every release.
    call: function(f) {
      if (TeaPage.ended) return;
      callUserCallback(function() {
        try {
          f();
        } catch (e) {
          if (e && e.name == 'ExitStatus') TeaPage.end(e.status);
          throw e;
        }
      });
    },

    // freeglut's special-key codes for DOM key names.
    specialKeys: {
      'F1': 1, 'F2': 2, 'F3': 3, 'F4': 4, 'F5': 5, 'F6': 6, 'F7': 7, 'F8': 8, 'F9': 9,
      'F10': 10, 'F11': 11, 'F12': 12,
      'ArrowLeft': 100, 'ArrowUp': 101, 'ArrowRight': 102, 'ArrowDown': 103,
      'PageUp': 104, 'PageDown': 105, 'Home': 106, 'End': 107, 'Insert': 108,
      'NumLock': 109, 'Clear': 110,
    },
    // Named keys that are characters to X11.
    namedCharacters: {'Enter': 13, 'Tab': 9, 'Escape': 27, 'Backspace': 8, 'Delete': 127},

    // The character a key gives, as XLookupString would, or null.
    character: function(event) {
      var c;
      if (event.key in TeaPage.namedCharacters) {
        c = TeaPage.namedCharacters[event.key];
      } else {
        var chars = Array.from(event.key || '');
        if (chars.length != 1) return null;
        c = chars[0].codePointAt(0);
        if (c > 255) return null;  // not Latin-1: X11 gives no character either
      }
      if (event.ctrlKey) {
        if ((c >= 64 && c < 127) || c == 32) c &= 31;
        else if (c == 50) c = 0;            // '2'
        else if (c >= 51 && c <= 55) c -= 24;  // '3'..'7': Esc .. 31
        else if (c == 56) c = 127;          // '8'
        else if (c == 47) c = 31;           // '/'
      }
      return c;
    },

    special: function(event) {
      if (event.key in TeaPage.specialKeys) return TeaPage.specialKeys[event.key];
      var right = event.location == 2;
      switch (event.key) {
        case 'Shift': return right ? 113 : 112;
        case 'Control': return right ? 115 : 114;
        case 'Alt': return right ? 117 : 116;
      }
      return null;
    },

    // Pointer position in canvas pixels, as a window position.
    position: function(event) {
      var canvas = Module['canvas'];
      var rect = canvas.getBoundingClientRect();
      return [Math.floor((event.clientX - rect.left) * canvas.width / rect.width),
              Math.floor((event.clientY - rect.top) * canvas.height / rect.height)];
    },

    onKeydown: function(event) {
      var c = TeaPage.character(event);
      if (c !== null) {
        event.preventDefault();
        if (TeaPage.keyboardFunc) {
          TeaPage.call(function() {
            {{{ makeDynCall('viii', 'TeaPage.keyboardFunc') }}}(c, Browser.mouseX, Browser.mouseY);
          });
        }
        return;
      }
      var key = TeaPage.special(event);
      if (key !== null) {
        event.preventDefault();
        if (TeaPage.specialFunc) {
          TeaPage.call(function() {
            {{{ makeDynCall('viii', 'TeaPage.specialFunc') }}}(key, Browser.mouseX, Browser.mouseY);
          });
        }
      }
    },

    onMousemove: function(event) {
      // Passive motion is motion with no button held, over the window.
      if (TeaPage.goingFullscreen || event.buttons != 0 || event.target != Module['canvas']) {
        return;
      }
      var p = TeaPage.position(event);
      Browser.mouseX = p[0];
      Browser.mouseY = p[1];
      if (TeaPage.passiveMotionFunc) {
        TeaPage.call(function() {
          {{{ makeDynCall('vii', 'TeaPage.passiveMotionFunc') }}}(p[0], p[1]);
        });
      }
    },

    onClick: function() {
      if (TeaPage.ended) {
        location.reload();
      } else if (TeaPage.wantFullscreen && !document.fullscreenElement &&
                 document.documentElement.requestFullscreen) {
        // While the page goes full screen the browser may report the pointer
        // at places it never went (Chromium 150: at 0, 0, just before
        // fullscreenchange); the pointer rule waits until the change is done.
        TeaPage.goingFullscreen = true;
        var done = function() {
          TeaPage.goingFullscreen = false;
          document.removeEventListener('fullscreenchange', done);
        };
        document.addEventListener('fullscreenchange', done);
        document.documentElement.requestFullscreen().catch(done);
      }
    },

    // The canvas takes the window's size in device pixels; the program hears
    // of a change through its reshape callback, as from a resized window.
    fit: function() {
      var canvas = Module['canvas'];
      var ratio = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(window.innerWidth * ratio));
      var h = Math.max(1, Math.round(window.innerHeight * ratio));
      if (canvas.width == w && canvas.height == h && TeaPage.started) return;
      canvas.width = w;
      canvas.height = h;
      if (GLUT.reshapeFunc) {
        TeaPage.call(function() {
          {{{ makeDynCall('vii', 'GLUT.reshapeFunc') }}}(w, h);
        });
      }
      _glutPostRedisplay();
    },

    listeners: function(add) {
      var f = add ? 'addEventListener' : 'removeEventListener';
      window[f]('keydown', TeaPage.onKeydown, true);
      window[f]('mousemove', TeaPage.onMousemove, true);
      window[f]('resize', TeaPage.fit);
    },

    start: function() {
      TeaPage.fit();
      TeaPage.started = true;
      TeaPage.listeners(true);
      window.addEventListener('click', TeaPage.onClick);
    },

    // The program has ended (exit): nothing of it runs again; the page says
    // so, and a click starts it anew.
    end: function(status) {
      if (TeaPage.ended) return;
      TeaPage.ended = true;
      TeaPage.listeners(false);
      Module['canvas'].style.display = 'none';
      var notice = document.getElementById('ended');
      if (notice) notice.hidden = false;
      document.documentElement.dataset['exitStatus'] = String(status);
    },
  },

  glutKeyboardFunc__deps: ['$TeaPage'],
  glutKeyboardFunc: function(func) { TeaPage.keyboardFunc = func; },

  glutSpecialFunc__deps: ['$TeaPage'],
  glutSpecialFunc: function(func) { TeaPage.specialFunc = func; },

  glutPassiveMotionFunc__deps: ['$TeaPage'],
  glutPassiveMotionFunc: function(func) { TeaPage.passiveMotionFunc = func; },

  glutFullScreen__deps: ['$TeaPage'],
  glutFullScreen: function() { TeaPage.wantFullscreen = true; },

  glutTimerFunc__deps: ['$TeaPage'],
  glutTimerFunc: function(msec, func, value) {
    setTimeout(function() {
      TeaPage.call(function() { {{{ makeDynCall('vi', 'func') }}}(value); });
    }, msec);
  },

  glutPostRedisplay__deps: ['$TeaPage', '$GLUT'],
  glutPostRedisplay: function() {
    if (TeaPage.ended || TeaPage.frameRequested || !GLUT.displayFunc) return;
    TeaPage.frameRequested = true;
    requestAnimationFrame(function() {
      TeaPage.frameRequested = false;
      TeaPage.call(function() { {{{ makeDynCall('v', 'GLUT.displayFunc') }}}(); });
    });
  },

  glutMainLoop__deps: ['$TeaPage', 'glutPostRedisplay'],
  glutMainLoop: function() {
    TeaPage.start();
    throw 'unwind';
  },
};

// addToLibrary in newer Emscripten releases, mergeInto in older ones.
if (typeof addToLibrary == 'function') {
  addToLibrary(LibraryTeaPage);
} else {
  mergeInto(LibraryManager.library, LibraryTeaPage);
}
