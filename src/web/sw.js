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
//   cache when the network fails, or gives no answer within NETWORK_WAIT_MS:
//   a visitor who comes back gets the newest page, which asks for its own
//   build's files, and on a network that takes the request and never answers
//   (a captive portal, a dead link that does not fail) sees the kept page
//   within seconds instead of nothing until the browser gives up. With no
//   kept page the network's answer is awaited however long it takes. A late
//   answer still reaches the browser's HTTP cache; the worker's cache keeps
//   its own build's page, whose files it holds (a newer page put there would
//   ask, offline, for files it has not).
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
const NETWORK_WAIT_MS = 4000;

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
    event.respondWith(new Promise(function(resolve, reject) {
      function kept() {
        return caches.open(CACHE).then(function(cache) {
          return cache.match('./');
        });
      }
      // Whichever comes first: the network's answer, or past the wait the
      // kept page; a promise settles once, so the later one is dropped.
      var waited = setTimeout(function() {
        kept().then(function(page) {
          if (page) resolve(page);
        }, function() {});
      }, NETWORK_WAIT_MS);
      fetch(new Request(request, {cache: 'reload'})).then(function(response) {
        clearTimeout(waited);
        resolve(response);
      }, function(error) {
        clearTimeout(waited);
        kept().then(function(page) {
          if (page) resolve(page);
          else reject(error);
        }, function() {
          reject(error);
        });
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
