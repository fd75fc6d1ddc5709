// The browser build's tests, each in a headless Chromium of its own:
//   node tests.js NAME
// Environment: QV_WEB_DIST (the built page's folder), QV_REFERENCE (the Linux frames of
// web-reference-frames), QV_STORY_TOOL (quorvane-story, to write the tests' stories).
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {run, stamp, frame, signature, frameSignature, until, clickFrame} = require('./harness.js');

const START = [358, 276];  // START on the title page, FIRE!! in a game
const TEXT = {x: 8, y: 244, w: 300, h: 60};
const WATCH = {x: 176, y: 256, w: 113, h: 41};
const PAGE_GREY = 68;

function reference(name) {
  const bytes = fs.readFileSync(path.join(process.env.QV_REFERENCE, name + '.bgr'));
  const end = bytes.indexOf(10);
  const [width, height] = bytes.subarray(0, end).toString().split(' ').map(Number);
  return {width, height, bgr: bytes.subarray(end + 1)};
}

// The face the Linux frames were drawn with, in place of the page's own (a TrueType file
// under the WOFF2 file's name: FreeType knows a face by its contents).
function linuxFace(site) {
  const face = fs.readFileSync(path.join(process.env.QV_REFERENCE, 'face.txt'), 'utf8').trim();
  fs.copyFileSync(face, path.join(site, 'ipagp.woff2'));
}

function sameFrame(a, b) {
  return a.width === b.width && a.height === b.height && Buffer.compare(a.bgr, b.bgr) === 0;
}

function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height}`;
  let n = 0, x0 = a.width, y0 = a.height, x1 = -1, y1 = -1, first = '';
  for (let i = 0; i < a.bgr.length; i += 3) {
    if (a.bgr[i] === b.bgr[i] && a.bgr[i + 1] === b.bgr[i + 1] && a.bgr[i + 2] === b.bgr[i + 2])
      continue;
    const x = (i / 3) % a.width, y = Math.floor(i / 3 / a.width);
    if (!n++) first = ` (first at ${x},${y}: ${a.bgr.subarray(i, i + 3).join('/')} against ` +
                      `${b.bgr.subarray(i, i + 3).join('/')})`;
    x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
  }
  return `${n} pixels differ in x ${x0}..${x1}, y ${y0}..${y1}${first}`;
}

// How many pixels of a rectangle of the frame are not the page's grey.
function notGrey(f, r) {
  let n = 0;
  for (let y = r.y; y < r.y + r.h; ++y)
    for (let x = r.x; x < r.x + r.w; ++x) {
      const i = (y * f.width + x) * 3;
      if (f.bgr[i] !== PAGE_GREY || f.bgr[i + 1] !== PAGE_GREY || f.bgr[i + 2] !== PAGE_GREY) ++n;
    }
  return n;
}

// Replaces the site's story (dat/story.txt, or the given file of dat/) with lines (UTF-8),
// encoded as the game reads them.
function writeStory(site, lines, file = 'story.txt') {
  const source = path.join(site, '..', 'story-source.txt');
  fs.writeFileSync(source, lines.join('\n') + '\n');
  execFileSync(process.env.QV_STORY_TOOL, ['encode', source, path.join(site, 'dat', file)]);
}

async function shown(page) {
  await until('the picture', () => page.$eval('#canvas', (c) => c.style.visibility === 'visible'));
}

async function boxCaption(page) {
  return page.evaluate(() => {
    const box = document.getElementById('box');
    return box ? box.title : null;
  });
}

async function answerBox(page, caption) {
  await until(`the box ${caption}`, async () => (await boxCaption(page)) === caption);
  await page.keyboard.press('Enter');
  await until(`the box ${caption} to close`, async () => (await boxCaption(page)) !== caption);
}

// Taps everything the page sends to its speakers with an analyser of the test's own.
async function tapAudio(page) {
  await page.evaluateOnNewDocument(() => {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        const ctx = target.context;
        if (!ctx.tap) ctx.tap = window.audioTap = ctx.createAnalyser();
        connect.call(this, ctx.tap);
      }
      return connect.call(this, target, ...rest);
    };
  });
}

// The loudest sample of the last few milliseconds played; 0 before any sound.
async function level(page) {
  return page.evaluate(() => {
    if (!window.audioTap) return 0;
    const data = new Float32Array(window.audioTap.fftSize);
    window.audioTap.getFloatTimeDomainData(data);
    return data.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
  });
}

async function staysSilent(page, ms) {
  for (const end = Date.now() + ms; Date.now() < end;) {
    const l = await level(page);
    if (l !== 0) throw new Error('sound while muted: ' + l);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A game controller with the standard mapping in place of navigator.getGamepads(), whose
// buttons the test presses (padPress) as a player would: down, held a moment, up.
async function scriptedPad(page) {
  await page.evaluateOnNewDocument(() => {
    window.testPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard',
                      timestamp: 0, axes: [0, 0, 0, 0],
                      buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
    Navigator.prototype.getGamepads = function () { return [window.testPad, null, null, null]; };
  });
}

async function padPress(page, index) {
  const set = (down) => page.evaluate((i, d) => {
    window.testPad.buttons[i] = {pressed: d, value: d ? 1 : 0};
  }, index, down);
  await set(true);
  await new Promise((r) => setTimeout(r, 120));
  await set(false);
  await new Promise((r) => setTimeout(r, 120));
}

const PAD_A = 0, PAD_BACK = 8;
const SCENE = {x: 0, y: 0, w: 316, h: 236};

function sameRect(a, b, r) {
  for (let y = r.y; y < r.y + r.h; ++y) {
    const i = (y * a.width + r.x) * 3, n = r.w * 3;
    if (Buffer.compare(a.bgr.subarray(i, i + n), b.bgr.subarray(i, i + n)) !== 0) return false;
  }
  return true;
}

// Two looks at a game 200 ms apart, a second after START.
async function twoLooks(page) {
  await shown(page);
  await clickFrame(page, ...START);
  await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
  await new Promise((r) => setTimeout(r, 1000));
  const first = await frame(page);
  await new Promise((r) => setTimeout(r, 200));
  return [first, await frame(page)];
}

async function titleFrame(t) {
  const page = await t.open();
  await shown(page);
  const want = reference('title');
  const wanted = frameSignature(want);
  // Every frame seen while the text fades is one of the Linux build's fade; the page
  // before the title's first tick has no text yet, just as after the fade.
  const fade = new Set(fs.readFileSync(path.join(process.env.QV_REFERENCE, 'title-fade.txt'),
                                       'utf8').split('\n').filter(Boolean).map(Number));
  let seen = 0;
  const fading = async () => {
    const sig = await signature(page);
    if (!fade.has(sig)) throw new Error('a frame of the fade that the Linux build never shows');
    if (sig !== wanted) ++seen;
    return sig;
  };
  await until('the title', async () => (await fading()) !== wanted);
  await until('the faded title page', async () => (await fading()) === wanted)
    .catch(async (e) => {
      throw new Error(`${e.message}: ${differingPixels(await frame(page), want)}`);
    });
  const got = await frame(page);
  if (!sameFrame(got, want)) throw new Error('the title page differs: ' + differingPixels(got, want));
  if (seen < 5) throw new Error(`only ${seen} frames of the fade seen`);
}

// The game's box without the story, then the page's last line.
async function missingStoryBox(t) {
  const page = await t.open();
  await until('a box', async () => (await boxCaption(page)) !== null);
  const want = reference('no-story-box');
  const got = await frame(page, '#box');
  if (!sameFrame(got, want)) throw new Error('the box differs: ' + differingPixels(got, want));
  await page.keyboard.press('Enter');
  await until('the box to close', async () => (await boxCaption(page)) === null);
  // In the browser's language, Japanese here.
  await until('the last line to say what helps', () => page.$eval('#status',
      (s) => s.style.display === 'block' && /ページと同じ場所（物語は dat\/）/.test(s.textContent)));
}

function withoutStory(site) {
  fs.rmSync(path.join(site, 'dat', 'story.txt'));
  const list = path.join(site, 'files.txt');
  fs.writeFileSync(list, fs.readFileSync(list, 'utf8').replace('dat/story.txt\n', ''));
}

const tests = {
  // The title page once its text has faded out is the Linux build's frame, byte for byte,
  // drawn with the Linux build's face and with the page's own face, cut to code page 932.
  'title-frame': () => run('title-frame', titleFrame, {prepare: linuxFace}),
  'title-frame-own-face': () => run('title-frame-own-face', titleFrame),

  // Without the story the game gives the Linux build's box, face for face, with the Linux
  // build's face and with the page's own.
  'missing-story-box': () => run('missing-story-box', missingStoryBox,
                                 {prepare: (site) => { linuxFace(site); withoutStory(site); }}),
  'missing-story-box-own-face': () => run('missing-story-box-own-face', missingStoryBox,
                                          {prepare: withoutStory}),

  // START leads into the story, whose text is typed out.
  'start-types-text': () => run('start-types-text', async (t) => {
    const page = await t.open();
    await shown(page);
    await clickFrame(page, ...START);
    await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
  }),

  // A gauge that drains at once ends the game in silence: its box, then the game-over
  // box in front of the title page.
  'fast-drain-loses': () => run('fast-drain-loses', async (t) => {
    const page = await t.open();
    await shown(page);
    await clickFrame(page, ...START);
    await answerBox(page, '沈黙');
    await answerBox(page, '敗北');
    if (notGrey(await frame(page), {x: 326, y: 256, w: 64, h: 41}) === 0)
      throw new Error('no START button after the loss');
  }, {prepare: (site) => writeStory(site, ['#A', '#PDown 200', 'だまっていよう。', '#Stop'])}),

  // A browser that names only a language the game lacks gets the English game (story and
  // boxes of dat/en/); ?lang=ja in the address gets the Japanese one all the same, and L on
  // its title page switches to English.
  'language': () => run('language', async (t) => {
    const german = (page) => page.evaluateOnNewDocument(
        () => Object.defineProperty(navigator, 'languages', {get: () => ['de-DE', 'de']}));
    // L's choice is remembered (the fourth page opens in English without ?lang=), and a
    // link's ?lang= wins over it (the fifth).
    for (const [query, keys, boxes] of [['', [], ['Silence', 'Defeat']],
                                        ['?lang=ja', [], ['沈黙', '敗北']],
                                        ['?lang=ja', ['l'], ['Silence', 'Defeat']],
                                        ['', [], ['Silence', 'Defeat']],
                                        ['?lang=ja', [], ['沈黙', '敗北']]]) {
      const page = await t.open({beforeLoad: german, query});
      await shown(page);
      for (const key of keys) await page.keyboard.press(key);
      await clickFrame(page, ...START);
      for (const caption of boxes) await answerBox(page, caption);
      await page.close();
    }
  }, {prepare: (site) => {
    writeStory(site, ['#A', '#PDown 200', 'だまっていよう。', '#Stop']);
    writeStory(site, ['#A', '#PDown 200', 'Say nothing.', '#Stop'], 'en/story.txt');
  }}),

  // A win chimes and writes the unlock note; after a reload the title page shows the
  // spectator button.
  'win-unlocks-spectator': () => run('win-unlocks-spectator', async (t) => {
    let page = await t.open();
    await shown(page);
    if (notGrey(await frame(page), WATCH) !== 0) throw new Error('spectator button before a win');
    await clickFrame(page, ...START);
    await until('the note in storage', () => page.evaluate(
        () => Object.keys(localStorage).some((k) => k.endsWith('/flag.txt'))));
    await until('the chime', () => page.evaluate(
        () => !!(Module.qv.sound.wave && Module.qv.sound.wave.source)));
    await page.close();
    page = await t.open();
    await shown(page);
    await until('the spectator button', async () => notGrey(await frame(page), WATCH) > 100);
  }, {prepare: (site) => writeStory(site, ['#A', '#PDown 0', '見ろよ、カメさん。朝日だ。', '#Win',
                                           'おわり。', '#Stop'])}),

  // The tune plays after START; M silences it at once and is remembered after a reload.
  'music-and-mute': () => run('music-and-mute', async (t) => {
    let page = await t.open({beforeLoad: tapAudio});
    await shown(page);
    await clickFrame(page, ...START);
    await until('the music', async () => (await level(page)) > 0.01);
    await page.keyboard.press('KeyM');
    // Silent within a second (what the tap holds of the moment before M drains away), and
    // silent from then on.
    await until('silence after M', async () => (await level(page)) === 0, 1000);
    await staysSilent(page, 1500);
    await page.close();
    page = await t.open({beforeLoad: tapAudio});
    await shown(page);
    await clickFrame(page, ...START);
    await until('the tune to start', () => page.evaluate(
        () => !!(Module.qv.sound.music && Module.qv.sound.music.source)));
    await staysSilent(page, 2000);
  }),

  // A held M mutes once: the key's repeats toggle nothing, and the remembered setting
  // says muted after the key is let go.
  'held-key-toggles-once': () => run('held-key-toggles-once', async (t) => {
    const page = await t.open();
    await shown(page);
    const muted = () => page.evaluate(() => {
      const key = Object.keys(localStorage).find((k) => k.endsWith('/settings.ini'));
      return key ? /^muted=1$/m.test(localStorage.getItem(key)) : false;
    });
    await page.keyboard.down('KeyM');
    // Six downs in all, five of them auto-repeats: were each a toggle, M would end unmuted.
    for (let i = 0; i < 5; ++i) {
      await new Promise((r) => setTimeout(r, 50));
      await page.keyboard.down('KeyM');
    }
    await page.keyboard.up('KeyM');
    await until('the setting muted', muted);
    await new Promise((r) => setTimeout(r, 500));
    if (!(await muted())) throw new Error('a held M toggled the sound more than once');
  }),

  // The picture takes the largest whole scale that fits the window, centred, and follows
  // it; on a phone's screen it spans the width above the thumb button, and a tap on START
  // is a click.
  'fits-the-window-and-taps': () => run('fits-the-window-and-taps', async (t) => {
    const page = await t.open();
    await shown(page);
    const placed = () => page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height].map((v) => Math.round(v * 10) / 10);
    });
    const cases = [
      {view: {width: 1280, height: 800}, want: [240, 88, 800, 624]},
      {view: {width: 900, height: 700}, want: [50, 38, 800, 624]},
      {view: {width: 700, height: 500}, want: [150, 94, 400, 312]},
      {view: {width: 360, height: 640, isMobile: true, hasTouch: true}, want: [0, 96, 360, 280]},
    ];
    for (const c of cases) {
      await page.setViewport(c.view);
      const want = JSON.stringify(c.want);
      await until(`${c.view.width}x${c.view.height} placed at ${want}`,
                  async () => JSON.stringify(await placed()) === want, 5000)
        .catch(async (e) => { throw new Error(`${e.message}, not ${JSON.stringify(await placed())}`); });
    }
    const [left, top, width] = await placed();
    const s = width / 400;
    await page.touchscreen.tap(left + (START[0] + 0.5) * s, top + (START[1] + 0.5) * s);
    await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
  }),

  // A controller alone: A starts the story, A answers the loss box, Back mutes (and the
  // setting is remembered).
  'gamepad-plays': () => run('gamepad-plays', async (t) => {
    const page = await t.open({beforeLoad: scriptedPad});
    await shown(page);
    await padPress(page, PAD_A);
    await until('the loss box after A started the game', async () => (await boxCaption(page)) === '沈黙');
    await padPress(page, PAD_A);
    await until('the box answered by A', async () => (await boxCaption(page)) !== '沈黙');
    await until('the game-over box', async () => (await boxCaption(page)) === '敗北');
    await padPress(page, PAD_A);
    await until('the title page', async () => (await boxCaption(page)) === null);
    await padPress(page, PAD_BACK);
    await until('the setting muted', () => page.evaluate(() => {
      const key = Object.keys(localStorage).find((k) => k.endsWith('/settings.ini'));
      return key ? /^muted=1$/m.test(localStorage.getItem(key)) : false;
    }));
  }, {prepare: (site) => writeStory(site, ['#A', '#PDown 200', 'だまっていよう。', '#Stop'])}),

  // With the browser's prefers-reduced-motion the scene stands still while the text types
  // on; without it the scene moves.
  'reduced-motion': () => run('reduced-motion', async (t) => {
    const calm = await t.open({beforeLoad: (p) => p.emulateMediaFeatures(
        [{name: 'prefers-reduced-motion', value: 'reduce'}])});
    const [a, b] = await twoLooks(calm);
    if (!sameRect(a, b, SCENE)) throw new Error('the scene moved with reduced motion');
    if (sameRect(a, b, TEXT)) throw new Error('the text stopped typing with reduced motion');
    await calm.close();
    const moving = await t.open();
    const [c, d] = await twoLooks(moving);
    if (sameRect(c, d, SCENE)) throw new Error('the scene stood still without reduced motion');
  }, {prepare: (site) => writeStory(site, ['#A', '#PDown 0', 'カメさん、試しに走ってみよう。',
    'まだまだ続くぞ、ずっと続くぞ。', '丘の上の一本杉まで、話しながら走るんだ。', '#Stop'])}),

  // A browser that refuses storage: one console line says so, and the game plays on.
  'storage-refused': () => run('storage-refused', async (t) => {
    const page = await t.open({beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('refused', 'SecurityError'); },
      });
    })});
    await shown(page);
    await clickFrame(page, ...START);
    await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
    const lines = t.console.filter((m) => m.text.includes('refuses storage'));
    if (lines.length !== 1) throw new Error(`${lines.length} console lines about storage`);
  }),
};


// The browser's own console line for a file the server does not have.
const NOT_FOUND = /Failed to load resource: the server responded with a status of 404/;

// A site whose files.txt also names the given lines.
function listAlso(site, lines) {
  fs.appendFileSync(path.join(site, 'files.txt'), lines.join('\n') + '\n');
}

// Counts the fetches of listed files the page has under way at once, in
// window.mostFetches (the program's own quorvane.wasm aside), and keeps the timing of
// every file fetched.
async function countFetches(page) {
  await page.evaluateOnNewDocument(() => {
    performance.setResourceTimingBufferSize(100000);
    const real = window.fetch;
    let now = 0;
    window.mostFetches = 0;
    window.fetch = function (...args) {
      if (String(args[0]).endsWith('.wasm')) return real.apply(this, args);
      window.mostFetches = Math.max(window.mostFetches, ++now);
      const done = () => { --now; };
      const p = real.apply(this, args);
      p.then(done, done);
      return p;
    };
  });
}

// Items of the page's storage put in place before the page's script runs, once.
function storedBeforeLoad(items) {
  return (page) => page.evaluateOnNewDocument((items) => {
    if (sessionStorage.getItem('test-stored')) return;
    sessionStorage.setItem('test-stored', '1');
    for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
  }, items);
}

const SETTINGS_KEY = 'quorvane:/home/web_user/.config/quorvane/settings.ini';
const OUTSIDE = ['../outside.txt', 'dat/../../outside.txt', '/outside.txt', '//127.0.0.1:9/outside.txt',
                 'http://127.0.0.1:9/outside.txt', 'dat\\..\\..\\outside.txt', 'C:outside.txt'];

Object.assign(tests, {
  // files.txt naming places outside the page's folder: each is refused in one console line
  // and never fetched; a missing entry is named and the game plays; hundreds of names
  // are fetched a few at a time.
  'files-list-stays-inside': () => run('files-list-stays-inside', async (t) => {
    const page = await t.open({beforeLoad: countFetches});
    await shown(page);
    await clickFrame(page, ...START);
    await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
    for (const name of OUTSIDE) {
      const lines = t.console.filter((m) => m.text.includes(JSON.stringify(name)) &&
                                            m.text.includes('outside the page'));
      if (lines.length !== 1) throw new Error(`${lines.length} console lines refusing ${name}`);
    }
    const fetched = await page.evaluate(
        () => performance.getEntriesByType('resource').map((e) => e.name));
    const astray = fetched.filter((u) => u.includes('outside') || !u.startsWith(t.url));
    if (astray.length) throw new Error('fetched: ' + astray.join(' '));
    if (!fetched.some((u) => u.endsWith('/extra/299.txt'))) throw new Error('the list was cut short');
    const most = await page.evaluate(() => window.mostFetches);
    if (most > 6) throw new Error(`${most} fetches at once`);
    const missing = t.console.filter((m) => m.text.includes('dat/missing.txt') &&
                                            m.text.includes('not loaded'));
    if (missing.length !== 1) throw new Error(`${missing.length} console lines about dat/missing.txt`);
  }, {allowedErrors: [NOT_FOUND], prepare: (site) => {
    fs.writeFileSync(path.join(site, 'outside.txt'), 'not the game\'s\n');
    fs.mkdirSync(path.join(site, 'extra'));
    const extra = [];
    for (let i = 0; i < 300; ++i) {
      fs.writeFileSync(path.join(site, 'extra', `${i}.txt`), `${i}\n`);
      extra.push(`extra/${i}.txt`);
    }
    listAlso(site, [...OUTSIDE, 'dat/missing.txt', ...extra]);
  }}),

  // Items under the game's prefix that name no file of the game are ignored, each with one
  // console line (the served story is played, not the stored one); settings longer than
  // their bound are removed, and the next setting is kept.
  'storage-only-games-files': () => run('storage-only-games-files', async (t) => {
    const page = await t.open({beforeLoad: storedBeforeLoad({
      'quorvane:/game/dat/story.txt': 'not a story',
      'quorvane:': 'x',
      'quorvane:/game': 'x',
      [SETTINGS_KEY]: 'muted=1\n' + '#'.repeat(5000),
    })});
    await shown(page);
    for (const key of ['quorvane:/game/dat/story.txt', 'quorvane:', 'quorvane:/game']) {
      const lines = t.console.filter((m) => m.text.includes(JSON.stringify(key) + ' is not one'));
      if (lines.length !== 1) throw new Error(`${lines.length} console lines ignoring ${key}`);
    }
    if (await page.evaluate((k) => localStorage.getItem(k), SETTINGS_KEY) !== null)
      throw new Error('the overlong settings were kept');
    await clickFrame(page, ...START);
    await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
    await page.keyboard.press('KeyM');
    await until('the setting muted', () => page.evaluate(
        (k) => /^muted=1$/m.test(localStorage.getItem(k) || ''), SETTINGS_KEY));
  }),

  // A browser that will not keep the unlock note: the win gives the box of a failed write
  // (the platform's full-disk error), and after a reload there is no spectator button.
  'note-not-kept': () => run('note-not-kept', async (t) => {
    const refuse = (p) => p.evaluateOnNewDocument(() => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (String(key).endsWith('/flag.txt')) throw new DOMException('full', 'QuotaExceededError');
        return setItem.call(this, key, value);
      };
    });
    let page = await t.open({beforeLoad: refuse});
    await shown(page);
    await clickFrame(page, ...START);
    await until('the box of the unwritten note', async () => (await boxCaption(page)) === 'Quorvane');
    const noSpace = await page.evaluate(() => Module.qv.noSpace);
    const said = t.console.filter((m) => m.text.includes('flag.txt') &&
                                         m.text.includes(`I/O エラー (${noSpace})`));
    if (!noSpace || said.length !== 1) throw new Error('the box does not give the full-disk error');
    await page.keyboard.press('Enter');
    await until('the box to close', async () => (await boxCaption(page)) === null);
    await page.close();
    page = await t.open({beforeLoad: refuse});
    await shown(page);
    await new Promise((r) => setTimeout(r, 1000));
    if (notGrey(await frame(page), WATCH) !== 0) throw new Error('a spectator button without a note');
  }, {prepare: (site) => writeStory(site, ['#A', '#PDown 0', '見ろよ、カメさん。朝日だ。', '#Win',
                                           'おわり。', '#Stop'])}),

  // Without files.txt the page says what helps and queues no input for a program that
  // never starts.
  'failed-load-says-what-helps': () => run('failed-load-says-what-helps', async (t) => {
    // In English for a link that asks for it, in Japanese for the browser's Japanese.
    const english = await t.open({query: '?lang=en'});
    await until('the failure in English',
                () => english.$eval('#status', (s) => /could not be loaded/.test(s.textContent)));
    const status = await english.$eval('#status', (s) => s.textContent);
    if (!/files\.txt/.test(status) || !/beside the page/.test(status))
      throw new Error('the status says only: ' + status);
    await english.close();
    const page = await t.open();
    await until('the failure in Japanese', () => page.$eval('#status',
        (s) => /読み込めませんでした/.test(s.textContent) && /files\.txt/.test(s.textContent) &&
               /ページと同じ場所/.test(s.textContent)));
    for (let i = 0; i < 50; ++i) await page.mouse.move(10 + i, 10 + i);
    await page.mouse.click(100, 100);
    await page.keyboard.press('Enter');
    const queued = await page.evaluate(() => Module.qv.events.length);
    if (queued !== 0) throw new Error(`${queued} events queued after the failed load`);
  }, {allowedErrors: [NOT_FOUND], prepare: (site) => fs.rmSync(path.join(site, 'files.txt'))}),
});

// Phones and tablets: Chromium's touch emulation, several device pixels to a CSS pixel.
const PORTRAIT = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const LANDSCAPE = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const TABLET = {width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const DESKTOP = {width: 1280, height: 800, deviceScaleFactor: 1};
const THUMB_SIDE = 72;
// A story that stops draining at once and never ends: only presses move the gauge, 20
// each, and at 200 comes the box of saying too much.
const NO_DRAIN = ['#A', '#PDown 0', 'カメさん、試しに走ってみよう。', 'まだまだ続くぞ、ずっと続くぞ。', '#Stop'];
const TOO_MUCH = '言過ぎ';
const PRESS = 20;

// The gauge's level (0 to 200) read from the frame: its filled rows are coloured, its
// empty ones grey.
function gaugeLevel(f) {
  let level = 0;
  for (let y = 18; y < 218; ++y) {
    const i = (y * f.width + 344) * 3;
    if (f.bgr[i] !== f.bgr[i + 1] || f.bgr[i + 1] !== f.bgr[i + 2]) ++level;
  }
  return level;
}

// The level once the story has stopped the drain (a tick of it may come first).
async function settledGauge(page) {
  let last = -1;
  for (let look = 0; look < 25; ++look) {
    await new Promise((r) => setTimeout(r, 400));
    const now = gaugeLevel(await frame(page));
    if (now === last) return now;
    last = now;
  }
  throw new Error(`the gauge never settled (last at ${last})`);
}

async function gaugeReaches(page, what, level) {
  await until(`${what}: the gauge at ${level}`,
              async () => gaugeLevel(await frame(page)) === level, 5000)
    .catch(async (e) => { throw new Error(`${e.message}, not ${gaugeLevel(await frame(page))}`); });
  await new Promise((r) => setTimeout(r, 500));
  const after = gaugeLevel(await frame(page));
  if (after !== level) throw new Error(`${what}: the gauge went on to ${after}`);
}

// Where an element lies in CSS pixels, and whether the player can see it.
async function rectOf(page, selector) {
  return page.evaluate((sel) => {
    const el = document.querySelector(sel);
    if (!el) return null;
    const r = el.getBoundingClientRect(), s = getComputedStyle(el);
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
            height: r.height, seen: s.display !== 'none' && s.visibility === 'visible' &&
            Number(s.opacity) > 0 && r.width > 0,
            text: el.textContent};
  }, selector);
}

// The picture the player sees: the sharp one on a touch screen, the frame's own canvas on
// a desktop.
async function pictureRect(page) {
  const sharp = await rectOf(page, '#sharp');
  return sharp && sharp.seen ? sharp : rectOf(page, '#canvas');
}

async function thumbCaption(page) {
  const thumb = await rectOf(page, '#thumb');
  return thumb && thumb.seen ? thumb.text : null;
}

// The centre of a frame pixel on the page (CSS pixels), wherever the page placed the frame.
async function framePoint(page, x, y) {
  const r = await rectOf(page, '#canvas');
  return {x: r.left + (x + 0.5) * r.width / 400, y: r.top + (y + 0.5) * r.height / 312};
}

// How many device pixels of the picture on screen are not what a sharp scaling of the
// frame can give: each must lie, channel by channel, between the frame pixels that the
// device pixel and its neighbours (one device pixel each way) cover. Plain smoothing
// spreads an edge over about the scale's width and fails; whole pixels, or whole pixels
// smoothed down by less than one, pass. Counted in the page, from a screenshot taken at
// the device's own pixels while the frame stood still.
async function unsharpPixels(page, rect) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const before = await signature(page);
    // The screen shows a frame a moment after the canvas has it.
    await new Promise((r) => setTimeout(r, 300));
    const shot = await page.screenshot({encoding: 'base64', clip: {
      x: rect.left, y: rect.top, width: rect.width, height: rect.height}});
    if (await signature(page) !== before) continue;
    return page.evaluate(async (png) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + png;
      await img.decode();
      const shot = document.createElement('canvas');
      shot.width = img.width, shot.height = img.height;
      const sc = shot.getContext('2d');
      sc.drawImage(img, 0, 0);
      const got = sc.getImageData(0, 0, shot.width, shot.height).data;
      const f = Module.canvas, fw = f.width, fh = f.height;
      const frame = f.getContext('2d').getImageData(0, 0, fw, fh).data;
      const W = shot.width, H = shot.height;
      const span = (p, n, size) => [Math.max(0, Math.floor((p - 0.5) * n / size)),
                                    Math.min(n - 1, Math.floor((p + 1.5) * n / size - 1e-9))];
      let bad = 0;
      for (let y = 0; y < H; ++y) {
        const [v0, v1] = span(y, fh, H);
        for (let x = 0; x < W; ++x) {
          const [u0, u1] = span(x, fw, W);
          for (let c = 0; c < 3; ++c) {
            let lo = 255, hi = 0;
            for (let v = v0; v <= v1; ++v)
              for (let u = u0; u <= u1; ++u) {
                const value = frame[(v * fw + u) * 4 + c];
                lo = Math.min(lo, value), hi = Math.max(hi, value);
              }
            const g = got[(y * W + x) * 4 + c];
            if (g < lo - 2 || g > hi + 2) { ++bad; break; }
          }
        }
      }
      return {bad, width: W, height: H};
    }, shot);
  }
  throw new Error('the frame never stood still for a screenshot');
}

// Fingers through the browser's touch input, named by id, each down until lifted: a
// landing sends every finger down (the browser presses the new one), a lifting names the
// finger that leaves.
async function touchScreen(page) {
  const cdp = await page.target().createCDPSession();
  const down = new Map();
  const point = (id, p) => ({x: p.x, y: p.y, id});
  return {
    land: async (id, p) => {
      down.set(id, p);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart',
                     touchPoints: [...down].map(([i, q]) => point(i, q))});
    },
    lift: async (id) => {
      const p = down.get(id);
      down.delete(id);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: [point(id, p)]});
    },
  };
}

// The picture fills the touch screen past whole scale, sharp to a device pixel, beside a
// thumb-sized main button showing START; a desktop window keeps whole scale and no button.
async function screenCase(t, c) {
  const insets = {top: 0, right: 0, bottom: 0, left: 0, ...c.insets};
  const page = await t.open({beforeLoad: async (p) => {
    await p.setViewport(c.view);
    if (c.insets) await notch(p, insets);
  }});
  await shown(page);
  // Before its first tick the title page looks as it does once the title has faded.
  const faded = frameSignature(reference('title'));
  await until('the title', async () => (await signature(page)) !== faded);
  await until('the faded title page', async () => (await signature(page)) === faded);
  const px = 1 / (c.view.deviceScaleFactor || 1);
  // The part of the screen clear of the notch and the rounded corners.
  const view = {left: insets.left, top: insets.top, width: c.view.width - insets.left - insets.right,
                height: c.view.height - insets.top - insets.bottom};
  view.right = view.left + view.width, view.bottom = view.top + view.height;
  const pic = await pictureRect(page);
  const thumb = await rectOf(page, '#thumb');
  const near = (a, b) => Math.abs(a - b) <= px + 1e-6;
  const fail = (what) => { throw new Error(`${c.name}: ${what}: picture ${JSON.stringify(pic)}, ` +
                                           `button ${JSON.stringify(thumb)}`); };
  const outside = (r) => r.left < view.left - 1e-6 || r.top < view.top - 1e-6 ||
                         r.right > view.right + 1e-6 || r.bottom > view.bottom + 1e-6;
  if (!near(pic.height, pic.width * 312 / 400)) fail('the picture is out of proportion');
  if (outside(pic)) fail('the picture is cut');
  if (c.lie === 'desktop') {
    if (pic.width !== 800 || pic.left !== 240 || pic.top !== 88) fail('not whole scale, centred');
    if (thumb && thumb.seen) fail('a thumb button on a desktop');
    return;
  }
  if (!thumb || !thumb.seen) fail('no thumb button');
  if (thumb.text !== 'START') fail('the button does not say START');
  if (Math.min(thumb.width, thumb.height) < THUMB_SIDE) fail('the button is too small for a thumb');
  if (outside(thumb)) fail('the button is cut');
  if (c.lie === 'portrait') {
    if (!near(pic.width, view.width)) fail('the picture does not span the width');
    if (thumb.top < pic.bottom || !near(thumb.width, view.width)) fail('the button is not under it, full width');
  } else {
    if (!near(pic.height, view.height)) fail('the picture does not span the height');
    if (thumb.left < pic.right) fail('the button is not beside it');
  }
  const sharp = await unsharpPixels(page, pic);
  if (sharp.width !== Math.round(pic.width / px)) fail(`a screenshot ${sharp.width} pixels wide`);
  if (sharp.bad) fail(`${sharp.bad} device pixels blurred beyond one device pixel`);
}

// A screen with a notch and rounded corners: the safe-area insets (CSS pixels) that the
// page reads, as a phone's browser gives them.
function notch(page, insets) {
  return page.evaluateOnNewDocument((insets) => {
    const real = window.getComputedStyle;
    window.getComputedStyle = function (el, ...rest) {
      const style = real.call(this, el, ...rest);
      if (!el || el.id !== 'safe-area') return style;
      return new Proxy(style, {get: (s, key) => {
        const side = {paddingTop: 'top', paddingRight: 'right', paddingBottom: 'bottom',
                      paddingLeft: 'left'}[key];
        if (side) return insets[side] + 'px';
        const v = s[key];
        return typeof v === 'function' ? v.bind(s) : v;
      }});
    };
  }, insets);
}

// Taps the open box's OK button (centred at its foot), after checking that the box lies
// centred on the picture at the picture's scale.
async function tapBoxOk(page, caption) {
  const pic = await pictureRect(page), box = await rectOf(page, '#box');
  const size = await page.$eval('#box', (b) => [b.width, b.height]);
  const scale = pic.width / 400;
  const centred = Math.abs(box.left + box.width / 2 - (pic.left + pic.width / 2)) <= 1 &&
                  Math.abs(box.top + box.height / 2 - (pic.top + pic.height / 2)) <= 1;
  if (!centred || Math.abs(box.width - size[0] * scale) > 1)
    throw new Error(`the box ${caption} at ${JSON.stringify(box)} on the picture at ${JSON.stringify(pic)}`);
  const ok = {x: size[0] / 2, y: size[1] - 12 - 23 / 2};
  await page.touchscreen.tap(box.left + ok.x * box.width / size[0], box.top + ok.y * box.height / size[1]);
}

// Touches the thumb button and waits for it to say the caption expected next.
async function tapThumb(page, next) {
  const r = await rectOf(page, '#thumb');
  await page.touchscreen.tap(r.left + r.width / 2, r.top + r.height / 2);
  if (next) await until(`the button to say ${next}`, async () => (await thumbCaption(page)) === next);
}

// The wake lock's calls, recorded by a stand-in that behaves as the browser's: a lock
// given for each request, let go by release() or by the browser (window.testLetGo, as when
// the page is hidden). The page's visibility is the test's (window.testHidden).
function recordWakeLock(page) {
  return page.evaluateOnNewDocument(() => {
    window.wakeCalls = [];
    window.testHidden = false;
    let held = null;
    const letGo = (lock) => {
      if (lock.released) return;
      lock.released = true;
      window.wakeCalls.push('release');
      if (held === lock) held = null;
      lock.dispatchEvent(new Event('release'));
    };
    window.testLetGo = () => held && letGo(held);
    const wakeLock = {request: (type) => {
      window.wakeCalls.push('request ' + type);
      const lock = new EventTarget();
      lock.type = type;
      lock.released = false;
      lock.release = () => { letGo(lock); return Promise.resolve(); };
      held = lock;
      return Promise.resolve(lock);
    }};
    Object.defineProperty(Navigator.prototype, 'wakeLock', {get: () => wakeLock});
    Object.defineProperty(Document.prototype, 'visibilityState',
                          {get: () => (window.testHidden ? 'hidden' : 'visible')});
  });
}

Object.assign(tests, {
  // Four screens: a phone upright and on its side (also with a notch and rounded
  // corners), a tablet, a desktop window.
  'screens-picture-and-button': () => run('screens-picture-and-button', async (t) => {
    const cases = [
      {name: 'phone upright', view: PORTRAIT, lie: 'portrait'},
      {name: 'phone on its side', view: LANDSCAPE, lie: 'landscape'},
      {name: 'phone upright with a notch', view: PORTRAIT, lie: 'portrait',
       insets: {top: 47, bottom: 34}},
      {name: 'phone on its side with a notch', view: LANDSCAPE, lie: 'landscape',
       insets: {left: 47, right: 47, bottom: 21}},
      {name: 'tablet', view: TABLET, lie: 'portrait'},
      {name: 'desktop window', view: DESKTOP, lie: 'desktop'},
    ];
    for (const c of cases) await screenCase(t, c);
  }),

  // On a phone, START and then taps on the thumb button: each adds one press to the gauge
  // (five from 100), and the one that reaches 200 brings the box of saying too much; the
  // button says what the game's does. The boxes lie on the picture at its scale and are
  // answered by a tap on OK.
  'thumb-button-plays': () => run('thumb-button-plays', async (t) => {
    const page = await t.open({beforeLoad: (p) => p.setViewport(PORTRAIT)});
    await shown(page);
    await until('the button to say START', async () => (await thumbCaption(page)) === 'START');
    await tapThumb(page, 'FIRE!!');
    await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
    const from = await settledGauge(page);
    const taps = Math.ceil((200 - from) / PRESS);
    if (taps < 5) throw new Error(`the gauge began at ${from}`);
    for (let i = 0; i < taps - 1; ++i) await tapThumb(page);
    await gaugeReaches(page, `${taps - 1} taps`, from + (taps - 1) * PRESS);
    if (await boxCaption(page) !== null) throw new Error('a box before 200');
    await tapThumb(page);
    await until('the box of saying too much', async () => (await boxCaption(page)) === TOO_MUCH);
    for (const caption of [TOO_MUCH, '敗北']) {
      await until(`the box ${caption}`, async () => (await boxCaption(page)) === caption);
      await tapBoxOk(page, caption);
      await until(`the box ${caption} answered`, async () => (await boxCaption(page)) !== caption);
    }
    await until('the button to say START again', async () => (await thumbCaption(page)) === 'START');
  }, {prepare: (site) => writeStory(site, NO_DRAIN)}),

  // After a win the game's main button is gone, and so is the thumb button.
  'thumb-button-gone-after-a-win': () => run('thumb-button-gone-after-a-win', async (t) => {
    const page = await t.open({beforeLoad: (p) => p.setViewport(PORTRAIT)});
    await shown(page);
    await until('the button to say START', async () => (await thumbCaption(page)) === 'START');
    await tapThumb(page);
    await until('the note of the win', () => page.evaluate(
        () => Object.keys(localStorage).some((k) => k.endsWith('/flag.txt'))));
    await until('the thumb button gone', async () => (await thumbCaption(page)) === null);
    if (!(await rectOf(page, '#sharp')).seen) throw new Error('the picture went with the button');
  }, {prepare: (site) => writeStory(site, ['#A', '#PDown 0', '見ろよ、カメさん。朝日だ。', '#Win',
                                           'おわり。', '#Stop'])}),

  // Every finger is a press where it lands: the picture's own START by touch, then two
  // fingers alternating on FIRE!! count each landing (four, one of them still down), and
  // a second finger landing elsewhere does not undo the first one's press.
  'fingers-press-where-they-land': () => run('fingers-press-where-they-land', async (t) => {
    const cases = [
      {name: 'two fingers alternating', presses: 4, play: async (touch, fire) => {
        await touch.land(1, fire), await touch.land(2, fire), await touch.lift(1);
        await touch.land(1, fire), await touch.lift(2), await touch.land(2, fire);
      }},
      {name: 'a second finger elsewhere', presses: 2, play: async (touch, fire, scene) => {
        for (let i = 0; i < 2; ++i) {
          await touch.land(1, fire), await touch.land(2, scene);
          await touch.lift(1), await touch.lift(2);
        }
      }},
    ];
    for (const c of cases) {
      const page = await t.open({beforeLoad: (p) => p.setViewport(PORTRAIT)});
      await shown(page);
      const touch = await touchScreen(page);
      const fire = await framePoint(page, ...START);
      await touch.land(0, fire), await touch.lift(0);
      await until(`${c.name}: typed text`, async () => notGrey(await frame(page), TEXT) > 50);
      const from = await settledGauge(page);
      await c.play(touch, fire, await framePoint(page, 100, 100));
      await gaugeReaches(page, c.name, from + c.presses * PRESS);
      await page.close();
    }
  }, {prepare: (site) => writeStory(site, NO_DRAIN)}),

  // The screen is kept on during a game, let go on the title page, and asked for again
  // when the page is shown again; a browser without Wake Lock plays with no error.
  'wake-lock-during-a-game': () => run('wake-lock-during-a-game', async (t) => {
    const page = await t.open({beforeLoad: recordWakeLock});
    await shown(page);
    const calls = () => page.evaluate(() => window.wakeCalls.join(', '));
    const expect = async (what, want) => {
      await until(`${what}: ${want}`, async () => (await calls()) === want, 5000)
        .catch(async (e) => { throw new Error(`${e.message}, not ${await calls()}`); });
    };
    await new Promise((r) => setTimeout(r, 500));
    await expect('on the title page', '');
    await clickFrame(page, ...START);
    await until('the box of silence', async () => (await boxCaption(page)) === '沈黙');
    await expect('in a game', 'request screen');
    await page.evaluate(() => {
      window.testHidden = true;
      window.testLetGo();
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await new Promise((r) => setTimeout(r, 300));
    await expect('hidden', 'request screen, release');
    await page.evaluate(() => {
      window.testHidden = false;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await expect('shown again', 'request screen, release, request screen');
    await answerBox(page, '沈黙');
    await answerBox(page, '敗北');
    await expect('back on the title page', 'request screen, release, request screen, release');
    await page.close();
    const without = await t.open({beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, 'wakeLock', {get: () => undefined});
    })});
    await shown(without);
    await clickFrame(without, ...START);
    await answerBox(without, '沈黙');
    await answerBox(without, '敗北');
  }, {prepare: (site) => writeStory(site, ['#A', '#PDown 200', 'だまっていよう。', '#Stop'])}),
});

// Waits until the page's service worker has kept the whole build and serves it.
async function workerActive(page) {
  await until('the service worker to be active', () => page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && r.active.state === 'activated');
  }), 60000);
}

// Waits until the browser has let the newest worker take over. It does so once no page of
// the old build is left, which can be a moment after a page's close has returned: a page
// opened before then would still be the old build's.
async function newestWorkerActive(browser) {
  const blank = await browser.newPage();
  const cdp = await blank.target().createCDPSession();
  const versions = {};
  cdp.on('ServiceWorker.workerVersionUpdated', (e) => {
    for (const v of e.versions) versions[v.versionId] = v;
  });
  await cdp.send('ServiceWorker.enable');
  await until('the new worker to take over', () => {
    const ids = Object.keys(versions).map(Number);
    return ids.length > 0 && versions[Math.max(...ids)].status === 'activated';
  }, 60000);
  await blank.close();
}

function builtFiles(site) {
  return JSON.parse(fs.readFileSync(path.join(site, 'build.json'), 'utf8'));
}

// Which build the open page runs: 'A' or 'B' when every game file it loaded and its
// index.html are that build's, else a list of the files that disagree.
async function buildOfPage(page, a, b) {
  const names = [...new Set([...Object.keys(a.files), ...Object.keys(b.files)])]
    .filter((n) => !['index.html', 'quorvane.js', 'quorvane.wasm', 'files.txt',
                     'manifest.webmanifest'].includes(n) && !n.endsWith('.png'));
  const loaded = await page.evaluate(async (names) => {
    const out = {};
    for (const name of names) {
      const where = name.startsWith('dat/') ? '/game/' + name : '/' + name;
      if (!Module.FS.analyzePath(where).exists) { out[name] = null; continue; }
      const digest = await crypto.subtle.digest('SHA-256', Module.FS.readFile(where));
      out[name] = Array.from(new Uint8Array(digest), (x) => x.toString(16).padStart(2, '0')).join('');
    }
    out['index.html'] = document.querySelector('meta[name="test-build"]') ? 'B' : 'A';
    return out;
  }, names);
  const of = (build, name) => (build.files[name] ? build.files[name].sha256 : null);
  for (const [label, build] of [['A', a], ['B', b]]) {
    if (loaded['index.html'] === label && names.every((n) => loaded[n] === of(build, n)))
      return label;
  }
  const whose = (n) => (loaded[n] === of(a, n) ? 'A' : loaded[n] === of(b, n) ? 'B' : 'neither');
  return names.filter((n) => of(a, n) !== of(b, n)).map((n) => `${n} of ${whose(n)}`)
    .concat([`index.html of ${loaded['index.html']}`]).join(', ');
}

// A PNG's size, colour type and pixel(x, y) as [r, g, b, a], for the PNGs the build
// writes (8-bit RGBA, filter 0 on every row).
function readPng(file) {
  const bytes = fs.readFileSync(file);
  const width = bytes.readUInt32BE(16), height = bytes.readUInt32BE(20);
  const parts = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8);
    if (kind === 'IDAT') parts.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = require('zlib').inflateSync(Buffer.concat(parts));
  const at = (x, y) => y * (width * 4 + 1) + 1 + x * 4;
  const pixel = (x, y) => raw.subarray(at(x, y), at(x, y) + 4);
  return {width, height, colourType: bytes[25], pixel};
}

const WIN_STORY = ['#A', '#PDown 0', '見ろよ、カメさん。朝日だ。', '#Win', 'おわり。', '#Stop'];
// The browser's own lines for a fetch the test failed, or made while the network is off.
const NETWORK_DOWN = /net::ERR_(INTERNET_DISCONNECTED|FAILED)/;

Object.assign(tests, {
  // After one complete visit the page starts with the network off, and a game begins.
  'offline-after-one-visit': () => run('offline-after-one-visit', async (t) => {
    const page = await t.open();
    await shown(page);
    await workerActive(page);
    await page.setOfflineMode(true);
    await page.reload();
    await shown(page);
    await clickFrame(page, ...START);
    await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
    // A new tab, offline from its start, too.
    const other = await t.open({beforeLoad: (p) => p.setOfflineMode(true)});
    await shown(other);
  }, {allowedErrors: [NETWORK_DOWN]}),

  // The browser finds nothing missing to install the page: the manifest with its icons,
  // made from the window icon at 192 and 512 pixels and one whose picture keeps inside the
  // circle that any launcher's mask leaves, and the worker.
  'installable': () => run('installable', async (t) => {
    const page = await t.open();
    await shown(page);
    await workerActive(page);
    const cdp = await page.target().createCDPSession();
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length)
      throw new Error('not installable: ' + JSON.stringify(installabilityErrors));
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors.length) throw new Error('manifest: ' + JSON.stringify(manifest.errors));
    for (const [file, size] of [['icon-192.png', 192], ['icon-512.png', 512],
                                ['icon-maskable-512.png', 512]]) {
      const png = readPng(path.join(t.dir, file));
      if (png.width !== size || png.height !== size || png.colourType !== 6)
        throw new Error(`${file}: ${png.width}x${png.height}, colour type ${png.colourType}`);
    }
    // The maskable one is opaque everywhere, black outside the icon, and every pixel of the
    // icon lies inside the central circle of 80% of its width.
    const mask = readPng(path.join(t.dir, 'icon-maskable-512.png'));
    let drawn = 0;
    for (let y = 0; y < 512; ++y)
      for (let x = 0; x < 512; ++x) {
        const [r, g, b, a] = mask.pixel(x, y);
        if (a !== 255) throw new Error(`the maskable icon is not opaque at ${x},${y}`);
        if (r === 0 && g === 0 && b === 0) continue;
        ++drawn;
        if (Math.hypot(x + 0.5 - 256, y + 0.5 - 256) > 0.4 * 512)
          throw new Error(`the maskable icon draws outside the safe circle at ${x},${y}`);
      }
    if (drawn < 10000) throw new Error(`the maskable icon draws only ${drawn} pixels`);
  }),

  // A new build on the server (another story, a changed page, a file more): the page open
  // and its next start stay the old build whole, while the new one is fetched; the start
  // after that is the new build whole, and only its cache is left.
  'new-build-takes-over': () => run('new-build-takes-over', async (t) => {
    let page = await t.open();
    await shown(page);
    await workerActive(page);
    const a = builtFiles(t.dir);
    writeStory(t.dir, ['#A', '#PDown 0', '新しい物語。', '#Stop']);
    const index = path.join(t.dir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(
        '<head>', '<head>\n<meta name="test-build" content="B">'));
    fs.writeFileSync(path.join(t.dir, 'dat', 'only-in-b.txt'), 'B\n');
    listAlso(t.dir, ['dat/only-in-b.txt']);
    stamp(t.dir);
    const b = builtFiles(t.dir);
    if (a.id === b.id) throw new Error('the changed folder kept its build\'s name');
    // First the server is caught half way: build B's worker, but a story of neither build.
    // The worker keeps nothing of it.
    const story = path.join(t.dir, 'dat', 'story.txt');
    const storyB = fs.readFileSync(story);
    fs.writeFileSync(story, Buffer.concat([storyB, Buffer.from('\n')]));
    await page.reload();
    await shown(page);
    let build = await buildOfPage(page, a, b);
    if (build !== 'A') throw new Error('the start after the change is not build A whole: ' + build);
    // What comes of a look at the server for a new worker: the new build kept whole
    // (waiting to take over), or nothing kept.
    const outcome = async () => {
      const started = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        await r.update();
        return !!(r.installing || r.waiting);
      });
      if (!started) throw new Error('the browser found no new worker');
      let state;
      await until('the new worker\'s install to end', async () => (state = await page.evaluate(
          async () => {
            const r = await navigator.serviceWorker.getRegistration();
            return r.installing ? 'installing' : r.waiting ? 'kept' : 'not kept';
          })) !== 'installing', 60000);
      return state;
    };
    if ((await outcome()) !== 'not kept') throw new Error('a build with a file of neither build was kept');
    // Then the server holds build B whole.
    fs.writeFileSync(story, storyB);
    await page.reload();
    await shown(page);
    build = await buildOfPage(page, a, b);
    if (build !== 'A') throw new Error('the start after the update is not build A whole: ' + build);
    if ((await outcome()) !== 'kept') throw new Error('build B was not kept');
    await page.close();
    await newestWorkerActive(t.browser);
    page = await t.open();
    await shown(page);
    build = await buildOfPage(page, a, b);
    if (build !== 'B') throw new Error('the next start is not build B whole: ' + build);
    await until('build A\'s cache to go', async () => JSON.stringify(
        await page.evaluate(() => caches.keys())) === JSON.stringify(['quorvane-' + b.id]));
  }),

  // Downloads that fail on the way: the program's (fetched before the game's files), then
  // a listed file's. The page names each and offers to try again, which fetches that one
  // alone; meanwhile it shows the bytes fetched of the total, and the game starts at the
  // end.
  'failed-fetch-offers-retry': () => run('failed-fetch-offers-retry', async (t) => {
    const FAILING = ['quorvane.wasm', 'ipagp.woff2'];
    const requested = {};
    let release;
    const held = new Promise((r) => { release = r; });
    const page = await t.open({beforeLoad: async (p) => {
      await p.setRequestInterception(true);
      p.on('request', async (request) => {
        const name = request.url().substring(t.url.length);
        requested[name] = (requested[name] || 0) + 1;
        if (requested[name] > 1 || !FAILING.includes(name))
          return request.continue();
        if (name === 'ipagp.woff2') await held;
        request.abort('internetdisconnected');
      });
    }});
    const offer = async (name) => {
      await until(`the offer to fetch ${name} again`, () => page.$eval('#status', (s, name) =>
          s.textContent.startsWith(name + ' をダウンロードできませんでした') &&
          s.querySelectorAll('button#retry').length === 1, name));
      await page.click('#retry');
    };
    await offer('quorvane.wasm');
    const build = builtFiles(t.dir);
    const listed = fs.readFileSync(path.join(t.dir, 'files.txt'), 'utf8').split('\n').filter(Boolean);
    const total = [...listed, 'quorvane.wasm'].reduce((n, name) => n + build.files[name].bytes, 0);
    const others = total - build.files['ipagp.woff2'].bytes;
    const want = `読み込み中… ${(others / 1e6).toFixed(1)} / ${(total / 1e6).toFixed(1)} MB`;
    await until(`"${want}"`, () => page.$eval('#status', (s, w) => s.textContent === w, want))
      .catch(async (e) => {
        throw new Error(`${e.message}, not "${await page.$eval('#status', (s) => s.textContent)}"`);
      });
    release();
    await offer('ipagp.woff2');
    await shown(page);
    const queued = await page.evaluate(() => Module.qv.events.length);
    if (queued !== 0) throw new Error(`${queued} events from the button queued for the game`);
    const wrong = [...listed, 'quorvane.wasm'].filter(
        (name) => requested[name] !== (FAILING.includes(name) ? 2 : 1));
    if (wrong.length)
      throw new Error('fetched ' + wrong.map((name) => `${name} ${requested[name]}x`).join(', '));
    await clickFrame(page, ...START);
    await until('typed text', async () => notGrey(await frame(page), TEXT) > 50);
  }, {allowedErrors: [NETWORK_DOWN]}),

  // A win asks the browser, once, to keep the page's storage, where the unlock note is;
  // the settings alone do not.
  'win-keeps-storage': () => run('win-keeps-storage', async (t) => {
    const page = await t.open({beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      window.persistAsked = 0;
      const persist = StorageManager.prototype.persist;
      StorageManager.prototype.persist = function () {
        ++window.persistAsked;
        return persist.call(this);
      };
    })});
    await shown(page);
    await page.keyboard.press('KeyM');
    await until('the setting stored', () => page.evaluate(
        () => Object.keys(localStorage).some((k) => k.endsWith('/settings.ini'))));
    if (await page.evaluate(() => window.persistAsked) !== 0)
      throw new Error('the settings asked to keep the storage');
    await clickFrame(page, ...START);
    await until('the note in storage', () => page.evaluate(
        () => Object.keys(localStorage).some((k) => k.endsWith('/flag.txt'))));
    await until('the browser asked to keep the storage',
                () => page.evaluate(() => window.persistAsked > 0));
    await new Promise((r) => setTimeout(r, 1000));
    const asked = await page.evaluate(() => window.persistAsked);
    if (asked !== 1) throw new Error(`asked ${asked} times`);
  }, {prepare: (site) => writeStory(site, WIN_STORY)}),

  // On a phone the first tap starts the sound, and sound the browser stopped while the
  // page was hidden comes back when it is shown again.
  'touch-starts-sound': () => run('touch-starts-sound', async (t) => {
    const page = await t.open({beforeLoad: (p) => p.setViewport(PORTRAIT)});
    await shown(page);
    const box = await page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {left: r.left, top: r.top, s: r.width / c.width};
    });
    await page.touchscreen.tap(box.left + (START[0] + 0.5) * box.s, box.top + (START[1] + 0.5) * box.s);
    const state = () => page.evaluate(() => Module.qv.audio && Module.qv.audio.state);
    await until('the sound to start', async () => (await state()) === 'running', 5000)
      .catch(async (e) => { throw new Error(`${e.message}: ${await state()}`); });
    // Held by the browser (as a phone's does when the screen locks or another app comes
    // to the front), hidden behind another tab and shown again.
    await page.evaluate(() => Module.qv.audio.suspend());
    const other = await t.browser.newPage();
    await other.bringToFront();
    await until('the page hidden', () => page.evaluate(() => document.visibilityState === 'hidden'));
    await page.bringToFront();
    await until('the sound to come back', async () => (await state()) === 'running', 5000)
      .catch(async (e) => { throw new Error(`${e.message}: ${await state()}`); });
  }),
});

const name = process.argv[2];
if (!tests[name]) {
  console.error(`usage: node tests.js NAME (one of: ${Object.keys(tests).join(', ')})`);
  process.exit(2);
}
tests[name]();
