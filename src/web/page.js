// The page's own script, loaded before the program (teatable.js): what the
// page does whether or not the program loads, with no inline script or style
// and no HTML written from a string, so that a strict Content-Security-Policy
// with Trusted Types costs the page nothing.
//
// - Served (not opened from disk), the page names its web app manifest: a
//   page opened from disk cannot fetch it, and Chromium says so as an error.
// - When the program cannot start, the page says why in words: teatable.js
//   did not load, its WebAssembly did not compile (or the runtime stopped),
//   the site's security policy forbids WebAssembly, or there is no WebGL.
// - The service worker (sw.js) is registered under the address this build's
//   page names, which changes with every build: a new build is a new worker
//   at once.
// - On a desktop, for the first seconds, a small tip says that a click gives
//   full screen; it goes at once when the page is full screen.
// - The page speaks the first of the browser's languages that it has:
//   English, its own, or one of the translations that the build writes into
//   index.html (the JSON of #texts, from the message catalogue).
'use strict';

var teatablePage = (function() {
  var script = document.currentScript;
  var served = /^https?:$/.test(location.protocol);
  var root = document.documentElement;

  // Each element marked data-l10n has its text (data-l10n="") or the
  // attribute it names (data-l10n="aria-label") in the chosen language, and
  // <html lang> names it. The texts are keyed by the English, each run of
  // HTML's white space in it one space, as the catalogue holds it.
  function translate() {
    var table = document.getElementById('texts');
    var translations = JSON.parse(table.textContent);
    var wanted = navigator.languages && navigator.languages.length ? navigator.languages
                                                                   : [navigator.language];
    var lang = null;
    for (var i = 0; i < wanted.length && !lang; i++) {
      var tag = String(wanted[i] || '').toLowerCase();
      var primary = tag.split('-')[0];
      if (primary == 'en') return;
      lang = translations.hasOwnProperty(tag) ? tag
           : translations.hasOwnProperty(primary) ? primary : null;
    }
    if (!lang) return;
    var texts = translations[lang];
    function inLang(english) {
      var key = english.replace(/[ \t\n\f\r]+/g, ' ').replace(/^ | $/g, '');
      return texts.hasOwnProperty(key) ? texts[key] : english;
    }
    var marked = document.querySelectorAll('[data-l10n]');
    for (var j = 0; j < marked.length; j++) {
      var element = marked[j];
      var attribute = element.getAttribute('data-l10n');
      if (attribute) {
        element.setAttribute(attribute, inLang(element.getAttribute(attribute)));
      } else {
        element.textContent = inLang(element.textContent);
      }
    }
    root.lang = lang;
  }
  try {
    translate();
  } catch (e) {
    // A table that does not read leaves the page in English, and running.
  }

  if (served && script.dataset.manifest) {
    var link = document.createElement('link');
    link.rel = 'manifest';
    link.href = script.dataset.manifest;
    document.head.appendChild(link);
  }

  // Whether this browser has WebAssembly but may not compile any: the site's
  // Content-Security-Policy lacks 'wasm-unsafe-eval'. The smallest module
  // (its header alone) compiles anywhere else.
  function wasmForbidden() {
    if (typeof WebAssembly != 'object') return false;
    try {
      new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
      return false;
    } catch (e) {
      return true;
    }
  }

  // The program cannot start: kind is 'no-webgl' or 'failed' (the message in
  // index.html of that id); a failure where WebAssembly is forbidden is said
  // as that.
  function failed(kind) {
    if (root.dataset.failed) return;
    if (kind == 'failed' && wasmForbidden()) kind = 'blocked';
    root.dataset.failed = kind;
    document.getElementById('scene').style.display = 'none';
    document.getElementById('tip').hidden = true;
    document.getElementById(kind).hidden = false;
  }

  // teatable.js did not load: its error does not bubble, but is seen on the
  // way down.
  window.addEventListener('error', function(event) {
    if (event.target instanceof HTMLScriptElement) failed('failed');
  }, true);

  // A service worker's address is a script address: with Trusted Types
  // required, the page hands over only its own worker's.
  var workerUrl = script.dataset.serviceWorker;
  var policy = null;
  function trusted(url) {
    if (!window.trustedTypes) return url;
    policy = policy || trustedTypes.createPolicy('teatable', {
      createScriptURL: function(wanted) {
        if (wanted != workerUrl) throw new TypeError('not the page\'s service worker');
        return wanted;
      },
    });
    return policy.createScriptURL(url);
  }

  function register() {
    try {
      return navigator.serviceWorker.register(trusted(workerUrl));
    } catch (e) {
      // No worker (a policy that names other Trusted Types policies only):
      // the page runs all the same, online.
      return Promise.reject(e);
    }
  }

  // Whether the registration holds this build's worker, new or in charge.
  function holds(registration) {
    var want = new URL(workerUrl, location.href).href;
    return !!registration && [registration.installing, registration.waiting,
                              registration.active].some(function(worker) {
      return worker && worker.scriptURL == want;
    });
  }

  // The worker is registered once the first frame is drawn, so that the page
  // starts as fast as without it. Chromium now and then lets such a
  // registration of a newer build's worker come to nothing (no worker
  // installing, no error; seen in about one return visit in fifteen here): a
  // little later, unless the worker is there, the page asks once more.
  var RETRY_MS = 2000;
  var registered = false;
  function started() {
    if (registered || !served || !workerUrl || !('serviceWorker' in navigator)) return;
    registered = true;
    register().catch(function() {});
    setTimeout(function() {
      navigator.serviceWorker.getRegistration().then(function(registration) {
        if (!holds(registration)) return register();
      }).catch(function() {});
    }, RETRY_MS);
  }

  // The tip: on a desktop (no coarse pointer: a finger), where full screen can
  // be asked for and the page is not full screen already.
  var TIP_MS = 5000;
  var tip = document.getElementById('tip');
  function fullscreen() {
    return !!(document.fullscreenElement || document.webkitFullscreenElement) ||
           matchMedia('(display-mode: fullscreen)').matches;
  }
  function hideTip() { tip.hidden = true; }
  if (!matchMedia('(pointer: coarse)').matches && !fullscreen() &&
      (root.requestFullscreen || root.webkitRequestFullscreen)) {
    tip.hidden = false;
    setTimeout(hideTip, TIP_MS);
    document.addEventListener('fullscreenchange', hideTip);
    document.addEventListener('webkitfullscreenchange', hideTip);
  }

  return {failed: failed, started: started, hideTip: hideTip};
})();
