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
'use strict';

var teatablePage = (function() {
  var script = document.currentScript;
  var served = /^https?:$/.test(location.protocol);
  var root = document.documentElement;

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

  // On a first visit the worker is registered once the first frame is drawn,
  // so that the page starts as fast as without it; a returning visitor's
  // page (a worker controls it) registers its own build's worker at once,
  // and again once drawn (the same address twice is one registration).
  function register() {
    if (!served || !workerUrl || !('serviceWorker' in navigator)) return;
    try {
      navigator.serviceWorker.register(trusted(workerUrl)).catch(function() {});
    } catch (e) {
      // No worker (a policy that names other Trusted Types policies only):
      // the page runs all the same, online.
    }
  }
  if ('serviceWorker' in navigator && navigator.serviceWorker.controller) register();
  var drawn = false;
  function started() {
    if (drawn) return;
    drawn = true;
    register();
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
