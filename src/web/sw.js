// The page's service worker: keeps the files of one build of the page, so
// that a visitor who opened it once can open it again offline, as an
// installed app too.
//
// The build (page_files.cmake) writes in the build's files, each under the
// address the page asks for, which carries a hash of the file's content
// (teatable.js?v=...), and a hash of them all. The page registers this
// worker under such an address too (sw.js?v=...), so a new build is a new
// worker at once, however long the browser waits to look for one and
// whatever the host's cache headers say.
//
// - The page itself (a navigation) comes from the network first and from the
//   cache only when the network fails: a visitor who comes back gets the
//   newest page, which asks for its own build's files.
// - This build's files come from its cache first: the addresses change with
//   the content, so what is kept is never out of date. A file asked for by
//   its name alone comes from the network, and offline from the cache. The
//   worker leaves every other request to the browser: the files of a newer
//   build go to the network with nothing of this worker in the way.
// - What the worker fetches (the page, and its build's files as it installs)
//   it fetches past the browser's HTTP cache (cache: 'reload'), which may
//   hold an older copy for as long as the host's headers allow. The newer
//   build's files need not: their addresses are new.
// - The cache's name holds the worker's scope: copies of the page in other
//   folders of the same site keep their own caches, and this worker deletes
//   only the caches of earlier builds in its own folder.
const VERSION = "@VERSION@";
const BUILD = '@BUILD@';
const FILES = [@FILES@];
const PREFIX = 'teatable ' + self.registration.scope + ' ';
const CACHE = PREFIX + VERSION + ' ' + BUILD;

function fresh(url) {
  return new Request(url, {cache: 'reload', credentials: 'same-origin'});
}

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES.map(fresh));
  }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf(PREFIX) == 0 && name != CACHE;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() {
    return self.clients.claim();
  }));
});

// This build's files by their full addresses, and by their names alone.
var KEPT = FILES.map(function(file) { return new URL(file, self.location).href; });
var NAMED = KEPT.map(function(url) { return url.split('?')[0]; });

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method != 'GET') return;
  if (request.mode == 'navigate') {
    event.respondWith(fetch(new Request(request, {cache: 'reload'})).catch(function(error) {
      return caches.open(CACHE).then(function(cache) {
        return cache.match('./');
      }).then(function(page) {
        if (page) return page;
        throw error;
      });
    }));
    return;
  }
  if (KEPT.indexOf(request.url) >= 0) {
    event.respondWith(caches.open(CACHE).then(function(cache) {
      return cache.match(request);
    }).then(function(kept) {
      return kept || fetch(request);
    }));
  } else if (request.url.indexOf('?') < 0 && NAMED.indexOf(request.url) >= 0) {
    event.respondWith(fetch(request).catch(function(error) {
      return caches.open(CACHE).then(function(cache) {
        return cache.match(request, {ignoreSearch: true});
      }).then(function(named) {
        if (named) return named;
        throw error;
      });
    }));
  }
  // Anything else (a newer build's files above all) the browser fetches as
  // if there were no worker: this one is not kept busy while a newer one
  // waits to take over, which a browser lets it do only once this one is idle.
});
