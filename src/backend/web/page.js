// The page around the game, the browser back end's half in the page (emitted at the top
// of quorvane.js): fetches the game's files from beside the page into the in-memory file
// system before the program starts, keeps the player's files in the browser's storage,
// places the picture, queues the input that the back end (Page.cpp beside this file)
// takes, and plays the sounds it is handed (Audio.cpp).
// The seam's numbers (event kinds, modifier bits, the keys and the browser's codes for
// them) are not written here: the back end hands them over as the program starts
// (kSeamDefined in Page.cpp), from Backend.h itself.
var qv = Module.qv = {
  frameWidth: 400, frameHeight: 312,
  // Input in the page's own words, {kind: 'MouseDown', x, y, code, ctrl, alt, shift,
  // repeat}: an event may come before the program has handed over the seam's numbers
  // (a tap while the page loads); takeEvent gives it in those numbers.
  events: [],
  seam: null,           // {kind: {MouseDown: n, ...}, mod: {Ctrl: n, Alt: n, Shift: n}}
  keys: {},             // KeyboardEvent.code -> {key, mods, needsCtrl, alone}
  padButtons: {},       // a standard-mapping button's index -> the seam's pad button
  pads: {},             // Gamepad.index -> the buttons held at the last look
  padTimer: null,       // looks at the pads while one is connected
  wake: null,           // resolves the back end's wait when input arrives
  box: null,            // the open message box: {canvas, width, height}
  storage: null,        // localStorage, or null where the browser refuses it
  audio: null,          // the AudioContext, made at the first click or key
  onAudio: [],          // run once the AudioContext exists
  scale: 1,             // device pixels per frame pixel (below 1 only when even 1x does not fit)
  sharp: null,          // on a touch screen, the picture shown: the frame at a whole scale
  thumb: null,          // on a touch screen, the main button beside the picture
  playing: false,       // a game or a spectator story is in progress (the back end says)
  wakeLock: null,       // the screen's wake lock while it is held
  wakeAsked: false,     // a wake lock has been asked for and not yet given or refused
  failed: false,        // the game's files could not be loaded: the program never starts
  unfetched: [],        // the names of files.txt that were not loaded
  retry: [],            // the names whose download failed on the way, offered again
  offers: [],           // the failed downloads the retry button fetches again: {names, again}
  askedToKeep: false,   // the browser was asked to keep the storage (after a win)
  noSpace: 0,           // ENOSPC, handed over by the back end (kSeamDefined)
};

// The player's languages, most wanted first: a link's ?lang=, then the browser's own.
// The back end (Languages.cpp) and the page's own lines read this one list.
qv.languages = (function () {
  var asked = new URLSearchParams(location.search).get('lang');
  var list = navigator.languages && navigator.languages.length ? navigator.languages.slice()
             : (navigator.language ? [navigator.language] : []);
  return (asked ? [asked] : []).concat(list);
})();

// A link that names the language (?lang=en) wins over every other choice, the one the
// player made with L and remembered included: the program is started pinned to it, as the
// story tool's play --lang starts it on the desktop.
(function () {
  var asked = (new URLSearchParams(location.search).get('lang') || '').toLowerCase();
  asked = asked.split(/[-_]/)[0];
  if (/^[a-z]{2,3}$/.test(asked)) Module.arguments = ['--lang', asked];
})();

// The page's own lines, shown while the program is not running to show its texts (before
// it starts, when its files cannot be loaded, after it ends), in the language the game's
// rule gives: a link's ?lang=, then the browser's languages, the first the page has;
// English when the browser names only others. A language without lines here gets the
// English ones.
var PAGE_LINES = {
  ja: {
    loading: '読み込み中…',
    failed: function (why) {
      return 'ゲームを読み込めませんでした（' + why + '）。files.txt を含むゲームのファイルを' +
             'ページと同じ場所に置いてから、再読み込みしてください。';
    },
    unloaded: function (named) {
      return 'ゲームが止まりました。' + named + ' を読み込めませんでした。files.txt に書かれた' +
             'とおりページと同じ場所に置いてから、再読み込みしてください。';
    },
    ended: 'ゲームが終わりました。ファイルがない・壊れているというメッセージが出たときは、' +
           '正しいファイルをページと同じ場所（物語は dat/）に置いてから再読み込みしてください。' +
           'もう一度遊ぶときも再読み込みしてください。',
    more: function (n) { return 'ほか ' + n + ' 個'; },
    progress: function (got, total) {
      return '読み込み中… ' + got + (total ? ' / ' + total : '') + ' MB';
    },
    retry: function (named) {
      return named + ' をダウンロードできませんでした。接続を確かめて、もう一度お試しください。';
    },
    retryButton: 'もう一度',
  },
  en: {
    loading: 'Loading…',
    failed: function (why) {
      return 'The game could not be loaded (' + why + '). Put the game\'s files, files.txt ' +
             'among them, beside the page, then reload it.';
    },
    unloaded: function (named, n) {
      return 'The game stopped: ' + named + (n > 1 ? ' were' : ' was') + ' not loaded. Put ' +
             (n > 1 ? 'them' : 'it') + ' beside the page, where files.txt names ' +
             (n > 1 ? 'them' : 'it') + ', then reload.';
    },
    ended: 'The game has ended. If a box named a missing or damaged file, put a sound copy ' +
           'of it beside the page (the story in dat/), then reload; otherwise reload to play ' +
           'again.',
    more: function (n) { return 'and ' + n + ' more'; },
    progress: function (got, total) {
      return 'Loading… ' + got + (total ? ' of ' + total : '') + ' MB';
    },
    retry: function (named) {
      return named + ' could not be downloaded. Check the connection and try again.';
    },
    retryButton: 'Try again',
  },
};
qv.lines = (function () {
  for (var i = 0; i < qv.languages.length; ++i) {
    var primary = String(qv.languages[i]).toLowerCase().split(/[-_]/)[0];
    if (PAGE_LINES[primary]) return PAGE_LINES[primary];
  }
  return qv.languages.length ? PAGE_LINES.en : PAGE_LINES.ja;
})();
(function () {
  var status = document.getElementById('status');
  if (status) status.textContent = qv.lines.loading;
})();

// The files the game reads, written by `make web` into files.txt beside the page, one
// name a line. Only names inside the page's folder are fetched: one that climbs out of it
// (a `..` segment), starts at the server's root (`/`, `//`), names a scheme (`http:`) or
// holds a backslash (which some servers take for a slash) is refused. A listed file that
// cannot be fetched or stored is named and left out, and the game reports it as on the
// desktop.
var GAME_DIR = '/game';
var KEY_PREFIX = 'quorvane:';
var FETCHES_AT_ONCE = 6;  // as many as a browser opens to one server; thousands froze it
var EVENTS_KEPT = 1024;   // input queued for a program that is not reading it is dropped

function qvRefusedName(name) {
  if (name.charAt(0) === '/' || name.indexOf('\\') >= 0) return true;
  if (/^[^\/]*:/.test(name)) return true;  // a scheme, or a drive letter
  return name.split('/').some(function (part) { return part === '..'; });
}

// Where a fetched file goes: dat/ into the game's folder, the rest (the tunes, the face)
// from the root of the file system.
function qvFilePath(name) {
  return name.indexOf('dat/') === 0 ? GAME_DIR + '/' + name : '/' + name;
}

// How far the first load has come: the bytes of the program and of each listed file
// received so far, and the total of their sizes as the build wrote them into build.json
// (0 where it is missing, and then only the bytes received are shown).
qv.loading = {got: {}, total: 0};

function qvShowProgress() {
  if (qv.failed || qv.offers.length) return;  // the status says what went wrong instead
  var got = 0;
  for (var name in qv.loading.got) got += qv.loading.got[name];
  var total = qv.loading.total && Math.max(qv.loading.total, got);
  var mb = function (n) { return (n / 1e6).toFixed(1); };
  var status = document.getElementById('status');
  if (status) status.textContent = qv.lines.progress(mb(got), total ? mb(total) : '');
}

// The sizes of the names about to be fetched, from the build's list of its files.
function qvExpect(names, build) {
  var files = build && build.files;
  qv.loading.total = 0;
  if (!files) return;
  names.forEach(function (name) {
    if (Object.prototype.hasOwnProperty.call(files, name)) qv.loading.total += files[name].bytes;
  });
}

// A listed file's bytes, counted into the progress as they arrive. A failure says in
// e.retry whether trying again may help: it may when the connection failed or the server
// had a passing fault, not when the server has no such file.
function qvDownload(name) {
  return fetch(encodeURI(name), {cache: 'no-cache'}).then(function (r) {
    if (!r.ok) {
      var e = new Error('the server answered ' + r.status);
      e.retry = r.status === 408 || r.status === 429 || r.status >= 500;
      throw e;
    }
    if (!r.body) return new Uint8Array(0);
    return new Response(qvCounted(name, r.body)).arrayBuffer().then(function (bytes) {
      return new Uint8Array(bytes);
    });
  }).catch(function (e) {
    qv.loading.got[name] = 0;
    if (e.retry === undefined) e.retry = e instanceof TypeError;  // the network failed
    throw e;
  });
}

// The stream body, passed on as it is, its bytes counted into the progress under name.
function qvCounted(name, body) {
  var got = 0;
  return body.pipeThrough(new TransformStream({transform: function (chunk, out) {
    got += chunk.length;
    qv.loading.got[name] = got;
    qvShowProgress();
    out.enqueue(chunk);
  }}));
}

// The program itself is fetched by the page too, so that its bytes count into the
// progress and a download that fails on the way is offered again like the game's files;
// it is still compiled as it arrives. The program's half of the runtime takes the
// instance from receive().
var PROGRAM_FILE = 'quorvane.wasm';
Module.instantiateWasm = function (imports, receive) {
  fetch(PROGRAM_FILE, {credentials: 'same-origin', cache: 'no-cache'}).then(function (r) {
    if (!r.ok) throw new Error(PROGRAM_FILE + ': the server answered ' + r.status);
    return WebAssembly.instantiateStreaming(new Response(qvCounted(PROGRAM_FILE, r.body), {
      headers: {'Content-Type': 'application/wasm'}}), imports);
  }, function (e) {
    e.retry = true;
    throw e;
  }).then(function (result) {
    receive(result.instance, result.module);
  }).catch(function (e) {
    qv.loading.got[PROGRAM_FILE] = 0;
    console.warn('quorvane: ' + PROGRAM_FILE + ' was not loaded: ' + (e.message || e));
    if (e.retry || e instanceof TypeError) {
      qvOfferRetry([PROGRAM_FILE], function () { Module.instantiateWasm(imports, receive); });
    } else {
      qvLoadFailed(e);
    }
  });
  return {};  // the exports come later, through receive
};

function qvFetchOne(name) {
  return qvDownload(name).then(function (bytes) {
    var path = qvFilePath(name);
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  }).catch(function (e) {
    (e.retry ? qv.retry : qv.unfetched).push(name);
    console.warn('quorvane: ' + name + ' (listed in files.txt) was not loaded: ' +
                 (e.message || e));
  });
}

// Fetches names a few at a time, in the order listed.
function qvFetchAll(names) {
  var next = 0;
  function worker() {
    if (next >= names.length) return Promise.resolve();
    return qvFetchOne(names[next++]).then(worker);
  }
  var workers = [];
  for (var i = 0; i < Math.min(FETCHES_AT_ONCE, names.length); ++i) workers.push(worker());
  return Promise.all(workers);
}

function qvFetchFiles() {
  addRunDependency('qv-files');
  qvFetchList();
}

// files.txt, then every name it lists. Its sizes come from build.json, which is fetched
// beside it and may be missing.
function qvFetchList() {
  qvShowProgress();
  var build = fetch('build.json', {cache: 'no-cache'}).then(function (r) {
    return r.ok ? r.json() : null;
  }).catch(function () { return null; });
  fetch('files.txt', {cache: 'no-cache'}).then(function (r) {
    if (!r.ok) throw new Error('files.txt: the server answered ' + r.status);
    return r.text();
  }, function (e) {
    e.retry = true;
    throw e;
  }).then(function (list) {
    var names = list.split('\n').map(function (s) { return s.trim(); }).filter(Boolean);
    names = names.filter(function (name) {
      if (!qvRefusedName(name)) return true;
      console.warn('quorvane: files.txt names ' + JSON.stringify(name) +
                   ', which is outside the page\'s folder: not fetched');
      return false;
    });
    return build.then(function (b) {
      qvExpect(names.concat([PROGRAM_FILE]), b);
      return qvFetchNames(names);
    });
  }).catch(function (e) {
    if (e.retry) qvOfferRetry(['files.txt'], qvFetchList);
    else qvLoadFailed(e);
  });
}

// Fetches names; those that failed on the way are offered again, and the program starts
// once every one has been fetched or found missing.
function qvFetchNames(names) {
  qv.retry = [];
  return qvFetchAll(names).then(function () {
    if (qv.retry.length) {
      var again = qv.retry;
      qvOfferRetry(again, function () { qvFetchNames(again).catch(qvLoadFailed); });
      return;
    }
    qvRestoreStorage();
    removeRunDependency('qv-files');
    qvKeepOffline();
  });
}

function qvLoadFailed(e) {
  qv.failed = true;
  qv.events.length = 0;
  document.getElementById('status').textContent = qv.lines.failed(e.message);
}

// Names the files that failed on the way and offers a button that fetches them again
// (again() for each failure, the program's and the game's files alike). Input meanwhile is
// not kept for the game, and the button's own presses never reach it.
function qvOfferRetry(names, again) {
  qv.events.length = 0;
  qv.offers.push({names: names, again: again});
  var failed = [].concat.apply([], qv.offers.map(function (o) { return o.names; }));
  var n = failed.length;
  var status = document.getElementById('status');
  status.textContent = qv.lines.retry(failed.slice(0, 3).join(', ') +
                                      (n > 3 ? ' ' + qv.lines.more(n - 3) : ''));
  var button = document.createElement('button');
  button.id = 'retry';
  button.textContent = qv.lines.retryButton;
  button.style.cssText = 'display: block; margin: 16px auto 0; min-width: 8em; min-height: 48px;' +
                         'font: 16px sans-serif;';
  ['pointerdown', 'pointerup', 'pointermove', 'keydown', 'keyup'].forEach(function (type) {
    button.addEventListener(type, function (e) { e.stopPropagation(); });
  });
  button.addEventListener('click', function () {
    var offers = qv.offers;
    qv.offers = [];
    button.remove();
    qvShowProgress();
    offers.forEach(function (o) { o.again(); });
  });
  status.appendChild(button);
  button.focus();
}

// After a whole load the browser is asked to keep this build for visits without a
// network (service-worker.js beside the page). Browsers run a worker only on https and
// on this machine's own addresses.
function qvKeepOffline() {
  if (!('serviceWorker' in navigator)) {
    console.warn('quorvane: the page is not served over https or from this machine, so ' +
                 'the browser keeps no copy of it: it will not start without a network');
    return;
  }
  navigator.serviceWorker.register('service-worker.js').catch(function (e) {
    console.warn('quorvane: the page will not start without a network: ' + e.message);
  });
}

// The files the game writes and the page keeps in the browser's storage, each under
// KEY_PREFIX + its path, with the most bytes the game reads of it: the unlock note beside
// dat/ (or in the data folder, where the game's folder refuses writes) and the settings.
// Emscripten's HOME is /home/web_user.
var KEPT_FILES = {};
KEPT_FILES[GAME_DIR + '/flag.txt'] = 512;
KEPT_FILES['/home/web_user/.local/share/quorvane/flag.txt'] = 512;
KEPT_FILES['/home/web_user/.config/quorvane/settings.ini'] = 4096;

// The settings and the unlock note come back from the browser's storage; each is one
// item, written whole by one setItem. Nothing else comes back: an item under the prefix
// that names another file (the story, a folder) is ignored, and one too long for its file
// is removed, so that it never stands in for the served files or blocks the game.
function qvRestoreStorage() {
  try {
    qv.storage = window.localStorage;
    qv.storage.getItem(KEY_PREFIX + 'probe');
  } catch (e) {
    qv.storage = null;
    console.warn('quorvane: the browser refuses storage here; settings and the unlock note ' +
                 'last until the page is closed');
    return;
  }
  var keys = [];
  for (var i = 0; i < qv.storage.length; ++i) keys.push(qv.storage.key(i));
  keys.forEach(function (key) {
    if (key === null || key.indexOf(KEY_PREFIX) !== 0) return;
    var path = key.substring(KEY_PREFIX.length);
    var bound = KEPT_FILES.hasOwnProperty(path) ? KEPT_FILES[path] : 0;
    if (!bound) {
      console.warn('quorvane: the stored item ' + JSON.stringify(key) + ' is not one of the ' +
                   'game\'s files: ignored');
      return;
    }
    var text = qv.storage.getItem(key);
    if (text === null) return;
    if (text.length > bound) {
      console.warn('quorvane: the stored ' + path + ' is longer than ' + bound +
                   ' bytes: removed');
      qv.storage.removeItem(key);
      return;
    }
    var bytes = new Uint8Array(text.length);
    for (var k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k) & 0xFF;
    try {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
    } catch (e) {
      console.warn('quorvane: the stored ' + path + ' could not be restored: ' + e.message);
    }
  });
}

// A file the game writes is whole once it is renamed into place (the platform writes a
// temporary file first); then it is kept as one storage item, and a removed file is
// forgotten. The data fetched from the server is never renamed or removed. A file the
// browser will not keep (its storage is full, or refuses the item) is not renamed either:
// the rename fails with ENOSPC, the file at the name keeps what it held, and the game
// reports the failed write as it reports a full disk.
function qvPersistWrites() {
  var rename = FS.rename, unlink = FS.unlink;
  FS.rename = function (from, to) {
    var path = qvAbsolute(to);
    if (!KEPT_FILES.hasOwnProperty(path)) return rename(from, to);
    var before = null;
    try { before = FS.readFile(path); } catch (e) {}
    rename(from, to);
    if (qv.persist(path)) {
      if (/\/flag\.txt$/.test(path)) qvAskToKeepStorage();
      return;
    }
    rename(to, from);
    if (before) FS.writeFile(path, before);
    throw new FS.ErrnoError(qv.noSpace);
  };
  FS.unlink = function (path) {
    unlink(path);
    if (KEPT_FILES.hasOwnProperty(qvAbsolute(path))) qv.persist(qvAbsolute(path));
  };
}

// Once the unlock note is stored, the browser is asked (once a visit) to keep the page's
// storage rather than clear it as best-effort data when space runs short: the note is the
// player's only record of the win.
function qvAskToKeepStorage() {
  if (qv.askedToKeep || !qv.storage || !navigator.storage || !navigator.storage.persist) return;
  qv.askedToKeep = true;
  navigator.storage.persist().catch(function (e) {
    console.warn('quorvane: the browser was not asked to keep the unlock note: ' + e.message);
  });
}

function qvAbsolute(path) {
  return path.charAt(0) === '/' ? path : FS.cwd() + '/' + path;
}

// Stores the file at path (absolute) as it is now, or forgets it when it is gone; false
// when the browser refused the item. Without storage at all the files last until the
// page is closed, as the page said when it started.
qv.persist = function (path) {
  if (!qv.storage) return true;
  var bytes;
  try { bytes = FS.readFile(path); } catch (e) { bytes = null; }
  try {
    if (bytes === null) {
      qv.storage.removeItem(KEY_PREFIX + path);
    } else {
      var text = '';
      for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
      qv.storage.setItem(KEY_PREFIX + path, text);
    }
    return true;
  } catch (e) {
    console.warn('quorvane: the browser did not store ' + path + ': ' + e.message);
    return false;
  }
};

// The largest whole scale in device pixels that fits the browser's window, centred on
// black; where even 1x does not fit, the picture is shrunk to fit. This is the rule of
// FitFrame (FrameLayout.h) with two differences that keep it here: a window smaller than
// the frame cuts the picture at its edges on the desktop, while a phone must show it
// whole, below 1x; and the browser calls this on a resize, while the program may be
// paused inside a wait (Asyncify), and the page's event handlers never call into the
// program (its events only queue), so that no second run of the program's code starts
// amid the first. Positions are CSS pixels, of which one may be several device pixels.
qv.layout = function () {
  var canvas = Module.canvas;
  var ratio = window.devicePixelRatio || 1;
  if (qvTouchScreen()) {
    qvTouchLayout(ratio);
    return;
  }
  qvDesktopLook();
  var w = window.innerWidth * ratio, h = window.innerHeight * ratio;
  var fit = Math.min(w / qv.frameWidth, h / qv.frameHeight);
  qv.scale = fit >= 1 ? Math.floor(fit) : fit;
  place(canvas, qv.frameWidth, qv.frameHeight);
  if (qv.box) place(qv.box.canvas, qv.box.width, qv.box.height);
  function place(el, width, height) {
    var cssW = width * qv.scale / ratio, cssH = height * qv.scale / ratio;
    el.style.width = cssW + 'px';
    el.style.height = cssH + 'px';
    el.style.left = Math.round((window.innerWidth - cssW) / 2) + 'px';
    el.style.top = Math.round((window.innerHeight - cssH) / 2) + 'px';
  }
};

// A touch screen: the primary pointer is a finger, or the screen is a phone's (a short side
// under 600 CSS pixels). A desktop browser driven by a mouse keeps whole scale.
function qvTouchScreen() {
  var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  return coarse || Math.min(screen.width, screen.height) < 600;
}

var THUMB_SIDE = 72;  // CSS pixels: the least a thumb-sized button measures across
var THUMB_GAP = 8;    // CSS pixels between the picture and the button

// The part of the window clear of a notch and rounded corners (CSS pixels), read through
// an unseen element padded by the browser's safe-area insets.
function qvSafeArea() {
  var probe = document.getElementById('safe-area');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'safe-area';
    probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
        'env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
  }
  var s = getComputedStyle(probe);
  var top = parseFloat(s.paddingTop) || 0, right = parseFloat(s.paddingRight) || 0;
  var bottom = parseFloat(s.paddingBottom) || 0, left = parseFloat(s.paddingLeft) || 0;
  return {left: left, top: top, width: Math.max(0, window.innerWidth - left - right),
          height: Math.max(0, window.innerHeight - top - bottom)};
}

// On a touch screen the picture is as large as the safe area allows beside a thumb-sized
// main button: spanning the width with the button under it where that gives the larger
// picture (a phone held upright), else spanning the height with the button beside it.
// The picture is "sharp bilinear": the frame widened by whole pixels (k, the whole scale
// at or above the fit) into a canvas of its own, which the browser smooths down to the
// fractional size, so that an edge blurs across at most one device pixel. Module.canvas
// stays where the picture is, unseen, so that pointers map to frame pixels as on a
// desktop and the frame can be read back.
function qvTouchLayout(ratio) {
  var area = qvSafeArea(), fw = qv.frameWidth, fh = qv.frameHeight;
  var room = THUMB_SIDE + THUMB_GAP;
  var upright = Math.min(area.width / fw, (area.height - room) / fh);
  var beside = Math.min((area.width - room) / fw, area.height / fh);
  var portrait = upright >= beside;
  // Below 1x where the screen is smaller than the frame: the picture is shown whole.
  var cssScale = Math.max(portrait ? upright : beside, 0.05);
  // Whole device pixels, so that the picture's edges fall on the device's own.
  var devW = Math.max(1, Math.floor(fw * cssScale * ratio));
  var devH = Math.max(1, Math.floor(fh * cssScale * ratio));
  var pw = devW / ratio, ph = devH / ratio;
  qv.scale = devW / fw;
  var snap = function (v) { return Math.round(v * ratio) / ratio; };
  var thumb = {};
  var picture = {width: pw, height: ph};
  if (portrait) {
    thumb.width = area.width;
    thumb.height = Math.max(THUMB_SIDE, Math.min(area.height - ph - THUMB_GAP, area.height / 4));
    thumb.left = area.left;
    thumb.top = area.top + area.height - thumb.height;
    picture.left = area.left + (area.width - pw) / 2;
    picture.top = area.top + Math.max(0, (area.height - thumb.height - THUMB_GAP - ph) / 2);
  } else {
    thumb.height = area.height;
    thumb.width = Math.max(THUMB_SIDE, Math.min(area.width - pw - THUMB_GAP, area.width / 4));
    thumb.top = area.top;
    thumb.left = area.left + area.width - thumb.width;
    picture.top = area.top + (area.height - ph) / 2;
    picture.left = area.left + Math.max(0, (area.width - thumb.width - THUMB_GAP - pw) / 2);
  }
  picture.left = snap(picture.left);
  picture.top = snap(picture.top);
  qvPlace(Module.canvas, picture);
  Module.canvas.style.opacity = '0';
  var sharp = qvSharpCanvas();
  var k = Math.max(1, Math.ceil(devW / fw - 1e-9));
  if (sharp.width !== fw * k || sharp.height !== fh * k) {
    sharp.width = fw * k;
    sharp.height = fh * k;
  }
  qvPlace(sharp, picture);
  sharp.style.display = 'block';
  qv.drawSharp();
  var button = qvThumb();
  qvPlace(button, thumb);
  button.style.display = 'block';
  button.style.fontSize = Math.round(Math.min(thumb.height * 0.4, thumb.width / 5, 48)) + 'px';
  if (qv.box) {
    var bw = qv.box.width * pw / fw, bh = qv.box.height * ph / fh;
    qvPlace(qv.box.canvas, {left: snap(picture.left + (pw - bw) / 2),
                            top: snap(picture.top + (ph - bh) / 2), width: bw, height: bh});
  }
}

function qvPlace(el, r) {
  el.style.left = r.left + 'px';
  el.style.top = r.top + 'px';
  el.style.width = r.width + 'px';
  el.style.height = r.height + 'px';
}

// The desktop's look: the frame's own canvas at whole scale, nothing beside it.
function qvDesktopLook() {
  Module.canvas.style.opacity = '';
  if (qv.sharp) qv.sharp.style.display = 'none';
  if (qv.thumb) qv.thumb.style.display = 'none';
}

function qvSharpCanvas() {
  if (!qv.sharp) {
    qv.sharp = document.createElement('canvas');
    qv.sharp.id = 'sharp';
    qv.sharp.className = 'sharp';
    document.body.insertBefore(qv.sharp, Module.canvas.nextSibling);
  }
  return qv.sharp;
}

// Puts the rectangles [x0, y0, x1, y1] of the frame that changed on the canvas, from
// pixels, the program's own copy of the frame in canvas pixels: the browser then copies,
// and its compositor draws again, only that part of the picture.
qv.putFrame = function (pixels, changed) {
  var canvas = Module.canvas, width = canvas.width, height = canvas.height;
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                            width, height);
  // Kept in memory (willReadFrequently): the tests read the canvas back often.
  var context = canvas.getContext('2d', {willReadFrequently: true});
  changed.forEach(function (r) {
    context.putImageData(image, 0, 0, r[0], r[1], r[2] - r[0], r[3] - r[1]);
  });
  qv.drawSharp(changed);
};

// Copies the frame into the sharp picture, each frame pixel a whole k x k block; the
// browser's smoothing does the rest as it shows it. Called after every frame with the
// parts that changed, and whole after a new layout.
qv.drawSharp = function (changed) {
  var sharp = qv.sharp, frame = Module.canvas;
  if (!sharp || sharp.style.display !== 'block') return;
  // Seen exactly while the program shows its window (the frame's canvas is unseen here).
  sharp.style.visibility = frame.style.visibility === 'visible' ? 'visible' : 'hidden';
  var ctx = sharp.getContext('2d');
  ctx.imageSmoothingEnabled = false;
  // Only the rectangles [x0, y0, x1, y1] that changed, when given: each pixel is a whole
  // block, so a part copies exactly as the whole does.
  var k = sharp.width / frame.width;
  (changed || [[0, 0, frame.width, frame.height]]).forEach(function (r) {
    var w = r[2] - r[0], h = r[3] - r[1];
    ctx.drawImage(frame, r[0], r[1], w, h, r[0] * k, r[1] * k, w * k, h * k);
  });
};

// The thumb-sized main button: a finger landing on it is a press of the game's button at
// the main position, at once and once per finger (the back end hands it over as the
// seam's MainButton). It shows that button's caption, and is hidden while there is none.
function qvThumb() {
  if (!qv.thumb) {
    var button = qv.thumb = document.createElement('button');
    button.id = 'thumb';
    button.type = 'button';
    button.tabIndex = -1;
    button.style.visibility = 'hidden';
    button.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      e.stopPropagation();
      qvStartAudio();
      button.classList.add('down');
      qvPush({kind: 'MainButton'});
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
      button.addEventListener(type, function () { button.classList.remove('down'); });
    });
    document.body.appendChild(button);
    qv.setMainButton(qv.mainCaption);
  }
  return qv.thumb;
}

qv.mainCaption = null;
// Called by the back end with the caption of the game's button at the main position as
// the game shows it, or null when there is none.
qv.setMainButton = function (caption) {
  qv.mainCaption = caption;
  if (!qv.thumb) return;
  qv.thumb.textContent = caption === null ? '' : caption;
  qv.thumb.style.visibility = caption === null ? 'hidden' : 'visible';
};

// Called by the back end: whether a game or a spectator story is in progress. The screen
// is kept on meanwhile (Screen Wake Lock), let go on the title page, and asked for again
// when the page is shown again (the browser lets go of it while the page is hidden).
// Without the API, or where the browser refuses, the screen does as it always does.
qv.setPlaying = function (playing) {
  qv.playing = !!playing;
  qvKeepAwake();
};

function qvKeepAwake() {
  if (!navigator.wakeLock) return;
  if (!qv.playing) {
    if (qv.wakeLock) {
      var held = qv.wakeLock;
      qv.wakeLock = null;
      held.release().catch(function () {});
    }
    return;
  }
  if (qv.wakeLock || qv.wakeAsked || document.visibilityState !== 'visible') return;
  qv.wakeAsked = true;
  var asked;
  try {
    asked = navigator.wakeLock.request('screen');
  } catch (e) {
    qv.wakeAsked = false;
    return;
  }
  Promise.resolve(asked).then(function (lock) {
    qv.wakeAsked = false;
    lock.addEventListener('release', function () {
      if (qv.wakeLock === lock) qv.wakeLock = null;
    });
    qv.wakeLock = lock;
    if (!qv.playing) qvKeepAwake();  // the title page came meanwhile
  }, function () {
    qv.wakeAsked = false;
  });
}

function qvPush(event) {
  if (qv.failed || qv.events.length >= EVENTS_KEPT) return;
  qv.events.push(event);
  if (qv.wake) qv.wake();
}

// The next queued event as the seven fields of backend::InputEvent: kind, x, y, key, mods,
// repeat, pad; null when none is queued. Called by the back end, so the numbers are there.
qv.takeEvent = function () {
  var e = qv.events.shift();
  if (!e) return null;
  var mod = qv.seam.mod, known = e.code ? qv.keys[e.code] : null;
  var mods = !known ? 0 : known.mods | (e.ctrl ? mod.Ctrl : 0) | (e.alt ? mod.Alt : 0) |
                          (e.shift ? mod.Shift : 0);
  return [qv.seam.kind[e.kind], e.x || 0, e.y || 0, known ? known.key : 0, mods,
          e.repeat ? 1 : 0, e.pad || 0];
};

// Game controllers through the Gamepad API, which has no button events: while a pad is
// connected the page looks at it 60 times a second and queues each button the game knows
// as it goes down and comes up (a held button is one press). Only pads with the standard
// mapping are read, where button 0 is the south one whatever the pad's make.
function qvLookAtPads() {
  var pads = navigator.getGamepads ? navigator.getGamepads() : [];
  var any = false;
  for (var i = 0; i < pads.length; ++i) {
    var pad = pads[i];
    if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
    any = true;
    var held = qv.pads[pad.index] || {};
    var now = {};
    for (var index in qv.padButtons) {
      var b = pad.buttons[index];
      now[index] = !!(b && b.pressed);
      if (now[index] === !!held[index]) continue;
      if (now[index]) qvStartAudio();
      qvPush({kind: now[index] ? 'PadDown' : 'PadUp', pad: qv.padButtons[index]});
    }
    qv.pads[pad.index] = now;
  }
  if (!any && qv.padTimer) {
    clearInterval(qv.padTimer);
    qv.padTimer = null;
  }
}

function qvPadConnected() {
  if (!qv.padTimer) qv.padTimer = setInterval(qvLookAtPads, 16);
  qvLookAtPads();
}

function qvStartAudio() {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!qv.audio && Context) {
    // Sound that plays back rather than answers a key: the browser's larger buffers wake
    // its audio threads half as often.
    qv.audio = new Context({latencyHint: 'playback'});
    qv.onAudio.forEach(function (f) { f(qv.audio); });
  }
  qvResumeAudio();
}

// A context the browser holds ('suspended' before a gesture it accepts, or after the tab
// was hidden; 'interrupted' on a phone after a call or the screen was locked) is asked to
// play again. It resumes only after a gesture the browser counts as one, and on a phone
// the first touch counts only once the finger lifts, so a touch's end asks again.
function qvResumeAudio() {
  if (!qv.audio || qv.audio.state === 'running' || qv.audio.state === 'closed') return;
  qv.audio.resume().catch(function () {});
}

// A key the game knows goes to the game with its modifiers; what it does (Alt+Enter and
// F11 fullscreen, M mute, ...) is the platform's to decide. Every other key, and one the
// game knows only with Ctrl (C, to copy) pressed alone, stays the browser's; so does
// every key before the program has handed over its keys.
function qvKey(e, kind) {
  var known = qv.keys[e.code];
  if (!known || (known.needsCtrl && !e.ctrlKey)) return;
  // A key the game takes only alone (L) leaves its chords to the browser (Ctrl+L).
  if (known.alone && (e.ctrlKey || e.altKey || e.metaKey)) return;
  e.preventDefault();
  if (kind === 'KeyDown') qvStartAudio();
  // A held key's repeats are marked, so that they toggle nothing, as on the desktop.
  qvPush({kind: kind, x: 0, y: 0, code: e.code, ctrl: e.ctrlKey, alt: e.altKey,
          shift: e.shiftKey, repeat: e.repeat});
}

// Pointer position in the frame's (or the open box's) pixels, rounded toward minus
// infinity as ToFrame (FrameLayout.h) rounds: the element's box is given by the browser
// in CSS pixels, fractional where the scale is not whole, so the mapping divides by the
// box's own size rather than by a whole scale.
function qvPointer(e, kind) {
  var target = qv.box ? qv.box.canvas : Module.canvas;
  var width = qv.box ? qv.box.width : qv.frameWidth, height = qv.box ? qv.box.height : qv.frameHeight;
  var r = target.getBoundingClientRect();
  var x = Math.floor((e.clientX - r.left) * width / r.width);
  var y = Math.floor((e.clientY - r.top) * height / r.height);
  if (kind === 'MouseDown') {
    e.preventDefault();
    qvStartAudio();
    Module.canvas.focus();
  }
  qvPush({kind: kind, x: x, y: y});
}

function qvListen() {
  var canvas = Module.canvas;
  qv.layout();
  window.addEventListener('resize', qv.layout);
  document.addEventListener('fullscreenchange', qv.layout);
  window.addEventListener('keydown', function (e) { qvKey(e, 'KeyDown'); });
  window.addEventListener('keyup', function (e) { qvKey(e, 'KeyUp'); });
  // Pointer events cover the mouse and touch alike. A mouse is one pointer, pressed and
  // released; every finger is a press of its own the moment it lands (a click where it
  // lands), so that one finger's press is never undone by another finger landing, two
  // fingers alternating count twice, and nothing waits for a possible double tap. What a
  // finger does after it has landed is not the game's.
  window.addEventListener('pointerdown', function (e) {
    qvPointer(e, 'MouseDown');
    if (e.pointerType === 'touch') qvPointer(e, 'MouseUp');
  });
  window.addEventListener('pointerup', function (e) {
    if (e.pointerType !== 'touch') qvPointer(e, 'MouseUp');
  });
  window.addEventListener('pointermove', function (e) {
    if (e.pointerType !== 'touch') qvPointer(e, 'MouseMove');
  });
  window.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // Fast taps must not zoom, scroll, bounce, select or call up a menu: the page takes
  // every touch itself (touch-action and user-select in the page's style do the rest).
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { if (e.cancelable) e.preventDefault(); },
                              {passive: false});
  });
  document.addEventListener('visibilitychange', qvKeepAwake);
  window.addEventListener('gamepadconnected', qvPadConnected);
  window.addEventListener('gamepaddisconnected', qvLookAtPads);
  // A pad already known to the browser (connected on an earlier page) sends no event.
  var known = navigator.getGamepads ? navigator.getGamepads() : [];
  for (var i = 0; i < known.length; ++i) if (known[i]) qvPadConnected();
  canvas.focus();
}

Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdirTree(GAME_DIR);
  FS.chdir(GAME_DIR);
  qvFetchFiles();
  qvPersistWrites();
}, qvListen]);

// Sound through Web Audio, which browsers start only after a click or a key. A wave is
// decoded from the bytes the back end hands over (the ones the platform checked), kept
// under the key the back end gives it; a tune plays as rendered at build time from its
// MIDI file by the desktop's synthesiser (music/NAME.opus, with music/NAME.txt holding the
// MIDI file's hash, so a tune swapped without a new rendering is known and stays silent).
// Everything goes through one gain node: mute silences it at once.
var sound = qv.sound = {buffers: {}, master: null, muted: false, wave: null, music: null,
                        musicFile: null, warned: {}};

// A touch starts the sound when it ends, and the sound comes back when the page is
// shown again after another tab or a locked screen (the next touch, too, where the browser
// still holds it). Listened for in the capture phase, where no other handler stops them.
['pointerup', 'touchend'].forEach(function (type) {
  window.addEventListener(type, qvStartAudio, true);
});
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'visible') qvResumeAudio();
});

qv.onAudio.push(function (ctx) {
  sound.master = ctx.createGain();
  sound.master.gain.value = sound.muted ? 0 : 1;
  sound.master.connect(ctx.destination);
});

// The decoded sound kept under key; bytes (a Uint8Array of its own) are decoded only the
// first time. A rendered tune is read from the page's own music/ files.
function decoded(key, bytes) {
  if (!sound.buffers[key]) {
    if (!bytes) bytes = FS.readFile(key);
    sound.buffers[key] = qv.audio.decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
        bytes.byteOffset + bytes.byteLength));
    sound.buffers[key].catch(function () {});
  }
  return sound.buffers[key];
}

// Starts the sound kept under key (decoding bytes when it is new) from its beginning;
// returns the playing handle, whose stop() also cancels a start still being decoded.
function start(key, bytes, loop, what) {
  var handle = {source: null, stopped: false, stop: function () {
    this.stopped = true;
    if (this.source) { try { this.source.stop(); } catch (e) {} }
  }};
  if (!qv.audio) return handle;
  decoded(key, bytes).then(function (buffer) {
    if (handle.stopped) return;
    var source = qv.audio.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.connect(sound.master);
    source.start();
    handle.source = source;
  }, function () {
    if (!sound.warned[key]) console.warn('quorvane: ' + what + ' cannot be played');
    sound.warned[key] = true;
  });
  return handle;
}

qv.playWave = function (bytes, key, loop) {
  qv.stopWave();
  sound.wave = start(key, bytes, loop, 'a sound of ' + bytes.length + ' bytes');
  return true;
};
qv.stopWave = function () {
  if (sound.wave) sound.wave.stop();
  sound.wave = null;
};

// name: the tune's file without its folder and extension; hash: its bytes' hash as text.
qv.openMusic = function (name, hash) {
  var rendered = '/music/' + name + '.opus', hashFile = '/music/' + name + '.txt';
  var ok = FS.analyzePath(rendered).exists && FS.analyzePath(hashFile).exists &&
           FS.readFile(hashFile, {encoding: 'utf8'}).trim() === hash;
  if (!ok) {
    console.warn('quorvane: the tune ' + name + ' has no rendering for the page (make web renders it)');
    return false;
  }
  qv.closeMusic();
  sound.musicFile = rendered;
  return true;
};
qv.playMusic = function () {
  if (sound.music) sound.music.stop();
  sound.music = sound.musicFile ? start(sound.musicFile, null, false, sound.musicFile) : null;
};
qv.closeMusic = function () {
  if (sound.music) sound.music.stop();
  sound.music = null;
  sound.musicFile = null;
};
qv.setMuted = function (muted) {
  sound.muted = muted;
  if (sound.master) sound.master.gain.value = muted ? 0 : 1;
};
