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
 *   user gesture in a browser, so glutFullScreen only asks for it on a click
 *   or a tap, through the webkit-prefixed API where a browser has only that
 *   (older Safari). A browser with no full screen for a page at all (Safari
 *   on an iPhone) shows the page as the visitor's whole screen already: there
 *   the first click or tap does what full screen does for the pointer rule.
 *   Without WebGL there is no window: the page says so.
 * - Pointer and touch: until the page is full screen the pointer is how a
 *   visitor reaches it, so its moves are not the program's; in full screen
 *   (or as an installed app opened full screen) the program sees every move,
 *   and a touch or a swipe, in the canvas's device pixels as freeglut counts
 *   a window's pixels. Each time in full screen starts the rule afresh.
 * - Browser keys: the keys a browser keeps for its tab, window and tools
 *   (reload, full screen, zoom, tabs, developer tools ...; see browserKey)
 *   keep that meaning. Of the special keys, which the program ignores but
 *   for the arrows, only the arrows are kept from the browser.
 * - Reduced motion: a visitor whose system asks for less motion gets the
 *   scene paused, as Enter pauses it, with a hint that Enter or a tap starts
 *   the turning.
 */

var LibraryTeaPage = {
  $TeaPage__deps: ['$GLUT', '$callUserCallback'],
  $TeaPage: {
    ended: false,
    started: false,
    drawn: false,
    keyboardFunc: 0,
    specialFunc: 0,
    passiveMotionFunc: 0,
    wantFullscreen: false,
    frameRequested: false,
    goingFullscreen: false,
    armed: false,  // no full screen in this browser: the first tap armed the rule
    hint: null,  // the reduced-motion hint while it shows
    fresh: true,  // the next move the program hears of is the first in full screen
    last: null,   // the last position the program heard of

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

    // Keys the browser keeps, though X11 would make characters of them: with
    // Ctrl (or the command key) reload R, tabs and windows T N W Q, address
    // bar L, bookmark D, history H, downloads J, zoom + - = 0, tab switching
    // 1-9 and Tab; with Ctrl+Shift also developer tools I J C K and a private
    // window P; with Alt tab switching 1-9 and address bar D. The special
    // keys among the browser's (F5, F11, F12, Ctrl+PageUp ...) reach it anyway.
    browserKey: function(event) {
      var k = (event.key || '').toLowerCase();
      if (event.ctrlKey || event.metaKey) {
        return /^([rtnwqldhj0-9=+-]|tab)$/.test(k) || (event.shiftKey && /^[ijckp]$/.test(k));
      }
      return event.altKey && /^[1-9d]$/.test(k);
    },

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

    key: function(c) {
      if (c == 13) TeaPage.showHint(false);
      if (TeaPage.keyboardFunc) {
        TeaPage.call(function() {
          {{{ makeDynCall('viii', 'TeaPage.keyboardFunc') }}}(c, Browser.mouseX, Browser.mouseY);
        });
      }
    },

    onKeydown: function(event) {
      if (TeaPage.browserKey(event)) return;
      var c = TeaPage.character(event);
      if (c !== null) {
        event.preventDefault();
        TeaPage.key(c);
        return;
      }
      var key = TeaPage.special(event);
      if (key !== null) {
        if (key >= 100 && key <= 103) event.preventDefault();  // the arrows are the program's
        if (TeaPage.specialFunc) {
          TeaPage.call(function() {
            {{{ makeDynCall('viii', 'TeaPage.specialFunc') }}}(key, Browser.mouseX, Browser.mouseY);
          });
        }
      }
    },

    // Whether the program hears of the pointer: once the page is full screen,
    // or opened full screen as an installed app. While the page goes full
    // screen the browser may report the pointer at places it never went
    // (Chromium 150: at 0, 0, just before fullscreenchange): not until done.
    watching: function() {
      return !TeaPage.goingFullscreen && (!!TeaPage.fullscreenElement() || TeaPage.armed ||
                                          matchMedia('(display-mode: fullscreen)').matches);
    },

    // The element in full screen, by the standard API or the webkit one.
    fullscreenElement: function() {
      return document.fullscreenElement || document.webkitFullscreenElement || null;
    },

    // The pointer (or a finger) is at this event's position, counted in the
    // window's pixels as they are now: a resize the page has not heard of yet
    // is taken first, as X11 tells a window its new size before the motion in
    // it. (Firefox may say the page is full screen before the window's resize
    // event: a move in between, counted in the old size, made the next small
    // move after the resize look like a jump.)
    moved: function(event) {
      TeaPage.fit();
      var p = TeaPage.position(event);
      Browser.mouseX = p[0];
      Browser.mouseY = p[1];
      if (!TeaPage.watching()) {
        TeaPage.fresh = true;
        return;
      }
      if (TeaPage.fresh && TeaPage.last) TeaPage.comeBack(TeaPage.last, p);
      TeaPage.fresh = false;
      TeaPage.last = p;
      TeaPage.motion(p[0], p[1]);
    },

    motion: function(x, y) {
      if (TeaPage.passiveMotionFunc) {
        TeaPage.call(function() {
          {{{ makeDynCall('vii', 'TeaPage.passiveMotionFunc') }}}(x, y);
        });
      }
    },

    // Each time the page is full screen the pointer rule starts afresh: the
    // first move only records where the pointer is, as the program's first
    // move after its start does. The program keeps the last position it was
    // told of, from an earlier time in full screen: it hears that the pointer
    // came back from there in steps its rule allows (at most 5 pixels a step
    // on either axis), as a pointer moved back slowly would.
    comeBack: function(from, to) {
      var dx = to[0] - from[0], dy = to[1] - from[1];
      var steps = Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 5);
      for (var i = 1; i < steps; i++) {
        TeaPage.motion(from[0] + Math.trunc(dx * i / steps), from[1] + Math.trunc(dy * i / steps));
      }
    },

    onFullscreenchange: function() { TeaPage.fresh = true; },

    onMousemove: function(event) {
      // Passive motion is motion with no button held, over the window.
      if (event.buttons == 0 && event.target == Module['canvas']) TeaPage.moved(event);
    },

    // A finger (or a pen) is the pointer: where it touches, then each step
    // it moves, the steps the browser merged into one event included.
    // Listened to passively: the canvas's touch-action keeps the browser from
    // scrolling or zooming, and a tap still makes a click.
    onTouch: function(event) {
      if (event.pointerType == 'mouse' || event.target != Module['canvas']) return;
      var steps = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
      (steps.length ? steps : [event]).forEach(TeaPage.moved);
    },

    onClick: function() {
      if (TeaPage.ended) {
        location.reload();
        return;
      }
      if (TeaPage.hint) TeaPage.key(13);  // a tap starts the turning, as Enter does
      if (!TeaPage.wantFullscreen || TeaPage.fullscreenElement() || TeaPage.armed) return;
      var root = document.documentElement;
      var request = root.requestFullscreen || root.webkitRequestFullscreen;
      if (!request) {
        // No full screen to ask for: the page is all the visitor sees, and
        // from now on the pointer rule holds, from a fresh start.
        TeaPage.armed = true;
        TeaPage.fresh = true;
        return;
      }
      TeaPage.goingFullscreen = true;
      var events = ['fullscreenchange', 'fullscreenerror', 'webkitfullscreenchange',
                    'webkitfullscreenerror'];
      var done = function() {
        TeaPage.goingFullscreen = false;
        events.forEach(function(type) { document.removeEventListener(type, done); });
      };
      events.forEach(function(type) { document.addEventListener(type, done); });
      var asked = request.call(root);
      if (asked) asked.catch(done);
    },

    showHint: function(on) {
      var hint = document.getElementById('hint');
      if (hint) hint.hidden = !on;
      TeaPage.hint = on;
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
      var passive = {capture: true, passive: true};
      window[f]('keydown', TeaPage.onKeydown, true);
      window[f]('mousemove', TeaPage.onMousemove, true);
      window[f]('pointerdown', TeaPage.onTouch, passive);
      window[f]('pointermove', TeaPage.onTouch, passive);
      window[f]('resize', TeaPage.fit);
      document[f]('fullscreenchange', TeaPage.onFullscreenchange);
      document[f]('webkitfullscreenchange', TeaPage.onFullscreenchange);
    },

    start: function() {
      TeaPage.fit();
      TeaPage.started = true;
      TeaPage.listeners(true);
      window.addEventListener('click', TeaPage.onClick);
      if (matchMedia('(prefers-reduced-motion: reduce)').matches) {
        TeaPage.key(13);  // paused, as by Enter
        TeaPage.showHint(true);
      }
    },

    // The program has ended (exit): nothing of it runs again; the page leaves
    // full screen, says so, and a click, a tap, Enter or Space start it anew.
    end: function(status) {
      if (TeaPage.ended) return;
      TeaPage.ended = true;
      TeaPage.listeners(false);
      TeaPage.showHint(false);
      if (typeof teatablePage == 'object') teatablePage.hideTip();
      Module['canvas'].style.display = 'none';
      var notice = document.getElementById('ended');
      if (notice) notice.hidden = false;
      var leave = document.exitFullscreen || document.webkitExitFullscreen;
      if (TeaPage.fullscreenElement() && leave) {
        var left = leave.call(document);
        if (left) left.catch(function() {});
      }
      // Listeners added now do not hear the key that ended it; a held key's
      // repeats do not restart it either.
      window.addEventListener('keydown', function(event) {
        if ((event.key == 'Enter' || event.key == ' ') && !event.repeat) {
          event.preventDefault();
          location.reload();
        }
      }, true);
      document.documentElement.dataset['exitStatus'] = String(status);
    },
  },

  // Emscripten's glutInit listens to keys, buttons, wheel and touches for a
  // GLUT of its own; the page listens for itself (TeaPage.start).
  glutInit__deps: ['$GLUT'],
  glutInit: function(argcp, argv) { GLUT.initTime = Date.now(); },

  // No WebGL, no window: the page says so, and the program goes no further.
  glutCreateWindow__deps: ['$Browser', '$GLUT'],
  glutCreateWindow: function(name) {
    var mode = GLUT.initDisplayMode;
    Module.ctx = Browser.createContext(Module['canvas'], true, true, {
      antialias: (mode & 0x80) != 0, depth: (mode & 0x10) != 0,  // GLUT_MULTISAMPLE, _DEPTH
      stencil: (mode & 0x20) != 0, alpha: (mode & 0x08) != 0,    // GLUT_STENCIL, _ALPHA
    });
    if (!Module.ctx) {
      pageFailed('no-webgl');
      throw 'unwind';
    }
    return 1;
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
      if (!TeaPage.drawn) {
        TeaPage.drawn = true;
        pageStarted();
      }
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
