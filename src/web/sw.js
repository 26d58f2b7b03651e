// The page's service worker: keeps the page's files, so that a visitor who
// opened it once can open it again offline, as an installed app too. The
// files come from the cache first. The build (service_worker.cmake) writes a
// hash of the files into the cache's name, so a new build is a new service
// worker that fetches its files anew and drops the cache before it.
// The release it belongs to: the project's version (CMakeLists.txt).
const VERSION = "@VERSION@";
var CACHE = 'teatable-@BUILD@';
var FILES = ['./', 'index.html', 'teatable.js', 'manifest.webmanifest', 'sw.js',
  'icons/teatable-256.png', 'icons/teatable-128.png', 'icons/teatable-72.png',
  'icons/teatable-64.png', 'icons/teatable-48.png', 'icons/teatable-32.png'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES);
  }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name != CACHE && name.indexOf('teatable-') == 0;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function(event) {
  if (event.request.method != 'GET') return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(event.request, {ignoreSearch: true});
  }).then(function(cached) {
    return cached || fetch(event.request);
  }));
});
