// Keeps the site's own files, so that after one visit the program opens without a network.
// The network comes first, so that a visitor online always gets the site as it is now.
'use strict';

var CACHE = 'mirror-gray';
var FILES = [
  './',
  'index.html',
  'page.css',
  'start.js',
  'mirror-gray.js',
  'mirror-gray.wasm',
  'manifest.webmanifest',
  'icon.svg',
  'icon-32.png',
  'icon-192.png',
  'icon-512.png',
];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) {
        return cache.put(request, copy);
      });
    }
    return response;
  }).catch(function () {
    return caches.match(request, { ignoreSearch: true }).then(function (cached) {
      return cached || Response.error();
    });
  }));
});
