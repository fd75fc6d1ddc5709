// The page around the game (emitted at the top of quorvane.js): fetches the game's files
// from beside the page into the in-memory file system before the program starts, keeps
// the player's files in the browser's storage, places the picture, and queues the input
// that the back end (src/backend/web) takes.
var qv = Module.qv = {
  frameWidth: 400, frameHeight: 312,
  events: [],           // [kind, x, y, key, mods], kinds as backend::InputEvent::Kind
  wake: null,           // resolves the back end's wait when input arrives
  box: null,            // the open message box: {canvas, width, height}
  storage: null,        // localStorage, or null where the browser refuses it
  audio: null,          // the AudioContext, made at the first click or key
  onAudio: [],          // run once the AudioContext exists
  scale: 1,             // device pixels per frame pixel (below 1 only when even 1x does not fit)
};

// The files the game reads, written by `make web` into files.txt beside the page, one
// name a line; a listed file the server does not have is left out, and the game reports
// it as on the desktop.
var GAME_DIR = '/game';
var KEY_PREFIX = 'quorvane:';

function qvFetchFiles() {
  addRunDependency('qv-files');
  fetch('files.txt', {cache: 'no-cache'}).then(function (r) {
    if (!r.ok) throw new Error('files.txt: ' + r.status);
    return r.text();
  }).then(function (list) {
    var names = list.split('\n').map(function (s) { return s.trim(); }).filter(Boolean);
    return Promise.all(names.map(function (name) {
      return fetch(encodeURI(name), {cache: 'no-cache'}).then(function (r) {
        if (!r.ok) return;
        return r.arrayBuffer().then(function (bytes) {
          var path = name.indexOf('dat/') === 0 ? GAME_DIR + '/' + name : '/' + name;
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, new Uint8Array(bytes));
        });
      });
    }));
  }).then(function () {
    qvRestoreStorage();
    removeRunDependency('qv-files');
  }).catch(function (e) {
    document.getElementById('status').textContent = 'The game could not be loaded: ' + e.message;
  });
}

// The settings and the unlock note come back from the browser's storage; each is one
// item, written whole by one setItem.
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
  for (var i = 0; i < qv.storage.length; ++i) {
    var key = qv.storage.key(i);
    if (key.indexOf(KEY_PREFIX) !== 0) continue;
    var path = key.substring(KEY_PREFIX.length);
    var text = qv.storage.getItem(key);
    var bytes = new Uint8Array(text.length);
    for (var k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k) & 0xFF;
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
  }
}

// A file the game writes is whole once it is renamed into place (the platform writes a
// temporary file first); then it is kept as one storage item, and a removed file is
// forgotten. The data fetched from the server is never renamed or removed.
function qvPersistWrites() {
  var rename = FS.rename, unlink = FS.unlink;
  FS.rename = function (from, to) {
    rename(from, to);
    qv.persist(to);
  };
  FS.unlink = function (path) {
    unlink(path);
    if (path.slice(-4) !== '.tmp') qv.persist(path);
  };
}

qv.persist = function (path) {
  if (!qv.storage) return;
  if (path.charAt(0) !== '/') path = FS.cwd() + '/' + path;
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
  } catch (e) {
    console.warn('quorvane: the browser did not store ' + path + ': ' + e.message);
  }
};

// The largest whole scale in device pixels that fits the browser's window, centred on
// black; where even 1x does not fit, the picture is shrunk to fit.
qv.layout = function () {
  var canvas = Module.canvas;
  var ratio = window.devicePixelRatio || 1;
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

// Keys the game knows, as backend::Key; every other key stays the browser's.
var KEYS = {Enter: 1, NumpadEnter: 1, Escape: 2, Space: 3, Tab: 4, F11: 5, KeyM: 6, KeyC: 7,
            Equal: 8, NumpadAdd: 8, Minus: 9, NumpadSubtract: 9, KeyL: 10};
var MOUSE_DOWN = 0, MOUSE_UP = 1, MOUSE_MOVE = 2, KEY_DOWN = 3, KEY_UP = 4;

function qvPush(event) {
  qv.events.push(event);
  if (qv.wake) qv.wake();
}

function qvStartAudio() {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!qv.audio && Context) {
    qv.audio = new Context();
    qv.onAudio.forEach(function (f) { f(qv.audio); });
  }
  if (qv.audio && qv.audio.state === 'suspended') qv.audio.resume();
}

function qvKey(e, kind) {
  var key = KEYS[e.code];
  if (!key) return;
  // Alt+Enter is fullscreen, as on the desktop; F11 asks the browser the same way.
  var mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.shiftKey ? 4 : 0) |
             (e.code === 'NumpadAdd' || e.code === 'NumpadSubtract' ? 8 : 0);
  if (key === 7 && !e.ctrlKey) return;  // C alone is not the game's
  if (key === 10 && (e.ctrlKey || e.altKey || e.metaKey)) return;  // Ctrl+L is the browser's
  e.preventDefault();
  if (kind === KEY_DOWN) qvStartAudio();
  // A held key's repeats are marked, so that they toggle nothing, as on the desktop.
  qvPush([kind, 0, 0, key, mods, e.repeat ? 1 : 0]);
}

// Pointer position in the frame's (or the open box's) pixels.
function qvPointer(e, kind) {
  var target = qv.box ? qv.box.canvas : Module.canvas;
  var width = qv.box ? qv.box.width : qv.frameWidth, height = qv.box ? qv.box.height : qv.frameHeight;
  var r = target.getBoundingClientRect();
  var x = Math.floor((e.clientX - r.left) * width / r.width);
  var y = Math.floor((e.clientY - r.top) * height / r.height);
  if (kind === MOUSE_DOWN) {
    e.preventDefault();
    qvStartAudio();
    Module.canvas.focus();
  }
  qvPush([kind, x, y, 0, 0, 0]);
}

function qvListen() {
  var canvas = Module.canvas;
  qv.layout();
  window.addEventListener('resize', qv.layout);
  document.addEventListener('fullscreenchange', qv.layout);
  window.addEventListener('keydown', function (e) { qvKey(e, KEY_DOWN); });
  window.addEventListener('keyup', function (e) { qvKey(e, KEY_UP); });
  // Pointer events cover the mouse and touch alike: a tap is a click.
  window.addEventListener('pointerdown', function (e) { qvPointer(e, MOUSE_DOWN); });
  window.addEventListener('pointerup', function (e) { qvPointer(e, MOUSE_UP); });
  window.addEventListener('pointermove', function (e) { qvPointer(e, MOUSE_MOVE); });
  window.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.focus();
}

Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdirTree(GAME_DIR);
  FS.chdir(GAME_DIR);
  qvFetchFiles();
  qvPersistWrites();
}, qvListen]);

// Sound through Web Audio, which browsers start only after a click or a key. Waves are
// decoded from the game's own files; a tune plays as rendered at build time from its MIDI
// file by the desktop's synthesiser (music/NAME.opus, with music/NAME.txt holding the
// MIDI file's hash, so a tune swapped without a new rendering is known and stays silent).
// Everything goes through one gain node: mute silences it at once.
var sound = qv.sound = {buffers: {}, master: null, muted: false, wave: null, music: null,
                        musicFile: null, warned: {}};

qv.onAudio.push(function (ctx) {
  sound.master = ctx.createGain();
  sound.master.gain.value = sound.muted ? 0 : 1;
  sound.master.connect(ctx.destination);
});

function fnv1a(bytes) {
  var h = 2166136261;
  for (var i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
  return h;
}

function decoded(path) {
  if (!sound.buffers[path]) {
    var bytes = FS.readFile(path);
    sound.buffers[path] = qv.audio.decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
        bytes.byteOffset + bytes.byteLength));
    sound.buffers[path].catch(function () {});
  }
  return sound.buffers[path];
}

// Starts the file at path from its beginning; returns the playing handle, whose stop()
// also cancels a start still being decoded.
function start(path, loop) {
  var handle = {source: null, stopped: false, stop: function () {
    this.stopped = true;
    if (this.source) { try { this.source.stop(); } catch (e) {} }
  }};
  if (!qv.audio) return handle;
  decoded(path).then(function (buffer) {
    if (handle.stopped) return;
    var source = qv.audio.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.connect(sound.master);
    source.start();
    handle.source = source;
  }, function () {
    if (!sound.warned[path]) console.warn('quorvane: ' + path + ' cannot be played');
    sound.warned[path] = true;
  });
  return handle;
}

qv.playWave = function (path, loop) {
  qv.stopWave();
  if (!FS.analyzePath(path).exists) return false;
  sound.wave = start(path, loop);
  return true;
};
qv.stopWave = function () {
  if (sound.wave) sound.wave.stop();
  sound.wave = null;
};

qv.openMusic = function (path) {
  var name = path.substring(path.lastIndexOf('/') + 1).replace(/\.[^.]*$/, '');
  var rendered = '/music/' + name + '.opus', hash = '/music/' + name + '.txt';
  var ok = FS.analyzePath(rendered).exists && FS.analyzePath(hash).exists &&
           FS.readFile(hash, {encoding: 'utf8'}).trim() === String(fnv1a(FS.readFile(path)));
  if (!ok) {
    console.warn('quorvane: ' + path + ' has no rendering for the page (make web renders it)');
    return false;
  }
  qv.closeMusic();
  sound.musicFile = rendered;
  return true;
};
qv.playMusic = function () {
  if (sound.music) sound.music.stop();
  sound.music = sound.musicFile ? start(sound.musicFile, false) : null;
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
