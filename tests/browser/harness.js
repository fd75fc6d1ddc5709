// What every browser test shares: its own server on 127.0.0.1 over a copy of the page's
// folder, its own Chromium (headless, a new empty profile), the page's console, and the
// canvas read back as the game's 24-bit frame.
'use strict';
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.QV_CHROMIUM || '/usr/bin/chromium';
const STAMP = path.join(__dirname, '..', '..', 'packaging', 'web', 'stamp-build.py');

// Names the build in the page's folder anew after its files were changed, as `make web`
// does, so that the service worker and build.json list what the folder holds.
function stamp(site) {
  execFileSync('python3', [STAMP, site], {stdio: ['ignore', 'ignore', 'pipe']});
}

// Serves folder on 127.0.0.1 on a port the system picks as the server binds it (so no
// other program can take it in between), read from the server's first line; resolves once
// the server answers.
async function serve(folder) {
  const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'],
                      {cwd: folder, stdio: ['ignore', 'pipe', 'pipe']});
  let said = '';
  const hear = (chunk) => { said += chunk; };
  child.stdout.on('data', hear);
  child.stderr.on('data', hear);
  let gone = false;
  child.on('error', (e) => { said += String(e); gone = true; });
  child.on('exit', () => { gone = true; });
  let port = 0;
  for (let i = 0; i < 100 && !port && !gone; ++i) {
    const m = /port (\d+)/.exec(said);
    if (m) port = Number(m[1]);
    else await new Promise((r) => setTimeout(r, 100));
  }
  // The request log goes on being read, so that it never fills the pipe; each answer is
  // kept as {path, status} in served.
  child.stdout.off('data', hear);
  child.stderr.off('data', hear);
  const served = [];
  let partial = '';
  const log = (chunk) => {
    const lines = (partial + chunk).split('\n');
    partial = lines.pop();
    for (const l of lines) {
      const m = /"[A-Z]+ (\S+) HTTP\/[\d.]+" (\d+)/.exec(l);
      if (m) served.push({path: m[1], status: Number(m[2])});
    }
  };
  child.stdout.on('data', log);
  child.stderr.on('data', log);
  if (!port) {
    child.kill();
    throw new Error(`the server named no port: ${said.trim() || '(nothing said)'}`);
  }
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    try {
      const r = await fetch(url);
      if (r.ok) return {url, served, stop: () => child.kill()};
    } catch (e) { /* not yet answering */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  child.kill();
  throw new Error('the server did not answer at ' + url);
}

async function launch(profile) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`,
           // The browser's language: Japanese, the game these tests compare frame by frame.
           '--accept-lang=ja-JP'],
    ignoreDefaultArgs: ['--user-data-dir'],
    defaultViewport: {width: 1280, height: 800},
  });
}

// A test: a temporary copy of the page's folder (changed by `prepare` when given), a
// server and a browser of its own, all stopped and removed at the end. body(t) gets
// t.open() (a new page on the site, its console collected in t.console; beforeLoad(page)
// runs before the page loads; query is added to the address), t.url, t.dir and t.served
// (every answer of the server so far: {path, status}). A console error fails the test
// unless it matches one of allowedErrors (the browser's own line for a file the test left
// out).
async function run(name, body, {prepare, quiet, allowedErrors = []} = {}) {
  const dist = process.env.QV_WEB_DIST;
  if (!dist) throw new Error('QV_WEB_DIST names the built page\'s folder');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-web-'));
  const site = path.join(dir, 'site');
  fs.cpSync(dist, site, {recursive: true});
  if (prepare) {
    prepare(site);
    stamp(site);  // a changed folder is a build of its own
  }
  const server = await serve(site);
  const browser = await launch(path.join(dir, 'profile'));
  const t = {url: server.url, dir: site, browser, console: [], served: server.served};
  t.open = async ({beforeLoad, query = ''} = {}) => {
    const page = await browser.newPage();
    if (beforeLoad) await beforeLoad(page);
    page.on('console', (m) => t.console.push({type: m.type(), text: m.text()}));
    page.on('pageerror', (e) => t.console.push({type: 'error', text: String(e)}));
    await page.goto(server.url + query);
    return page;
  };
  try {
    await body(t);
    const errors = t.console.filter(
        (m) => m.type === 'error' && !allowedErrors.some((re) => re.test(m.text)));
    if (errors.length) throw new Error('console errors: ' + errors.map((m) => m.text).join(' | '));
    if (!quiet) console.log(`${name}: passed`);
  } catch (e) {
    console.error(`${name}: FAILED: ${e.stack || e}`);
    console.error(t.console.map((m) => `  console.${m.type}: ${m.text}`).join('\n'));
    process.exitCode = 1;
  } finally {
    await browser.close().catch(() => {});
    server.stop();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The canvas as blue, green, red rows top down, as the game's frames are.
async function frame(page, selector = '#canvas') {
  const data = await page.$eval(selector, (c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    return {width: c.width, height: c.height, rgba: Array.from(d.data)};
  });
  const bgr = Buffer.alloc(data.width * data.height * 3);
  for (let i = 0, o = 0; i < data.rgba.length; i += 4, o += 3) {
    bgr[o] = data.rgba[i + 2];
    bgr[o + 1] = data.rgba[i + 1];
    bgr[o + 2] = data.rgba[i];
  }
  return {width: data.width, height: data.height, bgr};
}

// A cheap signature of the canvas, computed in the page, so that waiting for a frame does
// not slow the game down by carrying every frame out of the browser.
async function signature(page, selector = '#canvas') {
  return page.$eval(selector, (c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 4)
      for (let k = 2; k >= 0; --k) h = Math.imul(h ^ d[i + k], 16777619) >>> 0;
    return h;
  });
}

// The same signature of a 24-bit frame.
function frameSignature(f) {
  let h = 2166136261;
  for (let i = 0; i < f.bgr.length; ++i) h = Math.imul(h ^ f.bgr[i], 16777619) >>> 0;
  return h;
}

// Waits until predicate(page) holds, polling; fails with what after timeoutMs.
async function until(what, predicate, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await predicate()) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// Clicks the frame's pixel (x, y) wherever the page has placed and scaled it.
async function clickFrame(page, x, y, selector = '#canvas') {
  const box = await page.$eval(selector, (c) => {
    const r = c.getBoundingClientRect();
    return {left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height};
  });
  await page.mouse.click(box.left + (x + 0.5) * box.sx, box.top + (y + 0.5) * box.sy);
}

module.exports = {run, stamp, frame, signature, frameSignature, until, clickFrame};
