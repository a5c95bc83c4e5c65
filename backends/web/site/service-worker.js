// Keeps this build of the site, so that after one visit the program opens without a network, and
// nothing more: a cache of its own named for the build, holding exactly the site's files. Other
// addresses, in this folder or beside it, are left to the browser. The files named for the build
// come from the cache once kept, as they never change; online every other file (index.html, which
// names the build's files) comes from the server as it is now, revalidated whatever its caching
// headers say, so that a new build runs at the first reload after it is deployed; only without a
// network does the kept build answer.
// The build writes the build's name and its files into the copy in the site.
'use strict';

var BUILD = '@MIRROR_GRAY_BUILD@';
var FILES = '@MIRROR_GRAY_SITE_FILES@'.split(' ');
var FOLDER = new URL('./', self.location).href;
// An origin's caches are shared by every site on it: ours are named for the folder as well.
var CACHE_PREFIX = 'mirror-gray ' + FOLDER + ' ';
var CACHE = CACHE_PREFIX + BUILD;
// Before caches were named for the build, the one cache had this name.
var UNNAMED_CACHE = 'mirror-gray';
var SITE = ['./'].concat(FILES).map(function (file) {
  return new URL(file, FOLDER).href;
});

function isSiteFile(address) {
  var url = new URL(address);
  url.search = '';
  url.hash = '';
  return SITE.indexOf(url.href) >= 0;
}

// The file as the server has it now: the browser's HTTP cache only where the server confirms it.
function fromServer(request) {
  return fetch(request, { cache: 'no-cache' });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(SITE.map(function (address) {
      return new Request(address, { cache: 'no-cache' });
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name !== CACHE && (name.indexOf(CACHE_PREFIX) === 0 || name === UNNAMED_CACHE);
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// A file named for the build never changes: the kept one is the server's.
function isNamedForBuild(address) {
  return new URL(address).pathname.indexOf('.' + BUILD + '.') >= 0;
}

function kept(request) {
  return caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || !isSiteFile(request.url)) return;
  if (isNamedForBuild(request.url)) {
    event.respondWith(kept(request).then(function (file) {
      return file || fromServer(request);
    }));
    return;
  }
  event.respondWith(fromServer(request).catch(function (offline) {
    return kept(request).then(function (file) {
      if (!file) throw offline;
      return file;
    });
  }));
});
