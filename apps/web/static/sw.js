// Keeps the whole build, so the game starts and plays without a connection. The name changes
// with every build, which replaces the old copy.
'use strict';

const CACHE = 'ferrodale-@BUILD@';
const FILES = ['./', 'index.html', 'page.js', 'ferrodale.js', 'ferrodale.wasm', 'ferrodale.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(names.filter((n) => n.startsWith('ferrodale-') && n !== CACHE)
                                                         .map((n) => caches.delete(n))))
                        .then(() => self.clients.claim()));
});

// The cached build first; anything else from the network. Browsers ask every page for a
// favicon.ico, which is the small icon.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    const url = new URL(event.request.url);
    const request = url.pathname.endsWith('/favicon.ico') ? new Request('icon-192.png') : event.request;
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true })
                                                             .then((hit) => hit || fetch(request))));
});
