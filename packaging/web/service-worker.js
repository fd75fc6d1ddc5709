// Keeps one build of the page for visits without a network. BUILD, written by
// stamp-build.py when the page's folder is made, lists every file of the build (the page's
// own and those of files.txt) with its size and SHA-256; its id names the cache. A new
// build is a new script, so the browser installs it beside the old one: it fetches the
// whole new build into a cache of its own, checking every file's bytes, and takes over only
// when no page of the old build is open (no skipWaiting), so a page is served from one
// build alone. Once it is active the old caches are deleted.
'use strict';
var BUILD = null;  // stamped by stamp-build.py
var CACHE = 'quorvane-' + BUILD.id;
var FETCHES_AT_ONCE = 6;

function urlOf(name) {
  return new URL(encodeURI(name), self.registration.scope).href;
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) {
    return b.toString(16).padStart(2, '0');
  }).join('');
}

// The file as this build has it: revalidated first (the page's own visit has usually just
// stored it in the browser's cache), fetched again past that cache when its bytes are not
// the build's, and refused when the server's bytes are not the build's either (a server
// half way through an update).
async function fetchChecked(name) {
  var want = BUILD.files[name];
  for (var mode of ['no-cache', 'reload']) {
    var r = await fetch(urlOf(name), {cache: mode});
    if (!r.ok) throw new Error(name + ': the server answered ' + r.status);
    var bytes = await r.arrayBuffer();
    if (bytes.byteLength === want.bytes &&
        hex(await crypto.subtle.digest('SHA-256', bytes)) === want.sha256) {
      // Only the type is kept: the server's length and encoding were those of the transfer.
      var type = r.headers.get('Content-Type');
      return new Response(bytes, {headers: type ? {'Content-Type': type} : {}});
    }
  }
  throw new Error(name + ' on the server is not the file of build ' + BUILD.id);
}

async function fillCache() {
  var cache = await caches.open(CACHE);
  var names = Object.keys(BUILD.files), next = 0;
  async function worker() {
    while (next < names.length) {
      var name = names[next++];
      await cache.put(urlOf(name), await fetchChecked(name));
    }
  }
  var workers = [];
  for (var i = 0; i < FETCHES_AT_ONCE; ++i) workers.push(worker());
  await Promise.all(workers);
  // The page reads the build's sizes from build.json: this build's own, made here.
  await cache.put(urlOf('build.json'), new Response(JSON.stringify(BUILD), {
    headers: {'Content-Type': 'application/json'}}));
}

self.addEventListener('install', function (event) {
  event.waitUntil(fillCache());
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) {
      return key.indexOf('quorvane-') === 0 && key !== CACHE;
    }).map(function (key) { return caches.delete(key); }));
  }));
});

// The build's files come from its cache, whatever the request's cache mode (the page asks
// for no-cache, which would otherwise go to the network); the page's address, with or
// without index.html and a query, is index.html. Anything else goes to the network as
// if there were no worker.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url), scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name;
  try {
    name = decodeURIComponent(url.pathname.substring(scope.pathname.length)) || 'index.html';
  } catch (e) {
    return;
  }
  if (name !== 'build.json' && !Object.prototype.hasOwnProperty.call(BUILD.files, name)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(urlOf(name));
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
