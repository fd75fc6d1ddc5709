// The page's start-up time and processor use in headless Chromium (bench/web/run.sh).
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const zlib = require('zlib');
const path = require('path');
const {run, until, clickFrame} = require('../../tests/browser/harness.js');

const LOADS = 5;
const seconds = Number(process.env.QV_BENCH_SECONDS || 10);

// Notes when the page first puts a picture on its canvas, in ms since navigation.
async function watchFirstFrame(page) {
  await page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (window.firstFrameMs === undefined) window.firstFrameMs = performance.now();
      return put.apply(this, args);
    };
  });
}

// Processor time, in seconds, of the browser and every process it started (renderers, the
// compositor's and the network's): the whole cost a player pays, not the page's thread.
function browserSeconds(browser) {
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({pid: Number(pid), ticks: Number(fields[11]) + Number(fields[12])});
    } catch (e) { /* gone meanwhile */ }
  }
  let ticks = 0;
  const pending = [browser.process().pid];
  const own = fs.readFileSync(`/proc/${pending[0]}/stat`, 'utf8');
  const ownFields = own.slice(own.lastIndexOf(')') + 2).split(' ');
  ticks += Number(ownFields[11]) + Number(ownFields[12]);
  while (pending.length) {
    for (const child of children.get(pending.pop()) || []) {
      ticks += child.ticks;
      pending.push(child.pid);
    }
  }
  return ticks / 100;  // USER_HZ
}

// The whole browser's processor use while a page runs for `seconds`, in % of one core.
async function browserUse(browser) {
  const before = browserSeconds(browser), start = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return 100 * (browserSeconds(browser) - before) / ((Date.now() - start) / 1000);
}

// The site's story replaced by one that plays on for as long as it is measured: no drain,
// lines typed without end (as bench/realgame's play folder), written by the story tool.
function endlessStory(site) {
  const source = path.join(site, '..', 'endless.txt');
  fs.writeFileSync(source, ['#PDown 0', '@top', 'カメさん、今日はどこまで走ろうか。',
                            '一本杉の向こうまで行ってみよう。',
                            'ゆっくりでも、話しながらなら遠くまで行けますよ。', '#Goto @top'].join('\n') + '\n');
  execFileSync(process.env.QV_STORY_TOOL, ['encode', source, path.join(site, 'dat', 'story.txt')]);
}

function line(what, value, unit, target) {
  console.log(`${what.padEnd(44)} ${value.toFixed(2).padStart(10)} ${unit}${target ? `   (target: ${target})` : ''}`);
}

(async () => {
  const firsts = [];
  for (let i = 0; i < LOADS; ++i) {
    await run(`load ${i + 1}`, async (t) => {
      const page = await t.open({beforeLoad: watchFirstFrame});
      await until('the first frame', () => page.evaluate(() => window.firstFrameMs !== undefined));
      firsts.push(await page.evaluate(() => window.firstFrameMs));
    }, {quiet: true});
  }
  firsts.sort((a, b) => a - b);
  line('navigation to first frame, median', firsts[Math.floor(LOADS / 2)], 'ms', 'within 1500 ms');
  line('navigation to first frame, slowest', firsts[LOADS - 1], 'ms');

  // The game in play beside the trivial page (trivial.html), each in a browser of its own
  // at the same window size, twice in turn, so that a change in the machine's load shows.
  const trivial = path.join(__dirname, 'trivial.html');
  for (let round = 1; round <= 2; ++round) {
    let floor = 0;
    await run('trivial', async (t) => {
      const page = await t.open({query: 'trivial.html'});
      await new Promise((r) => setTimeout(r, 2000));
      floor = await browserUse(t.browser);
      line(`trivial canvas page, whole browser (${seconds} s)`, floor, '% of a core');
      // The same page listening for pads and playing the tune, as the game's page does:
      // what is left between this and the game is the game's own picture and logic.
      const featured = await t.open({query: 'trivial.html?music-and-pads'});
      await page.close();
      await featured.mouse.click(5, 5);
      await until('the tune', () => featured.evaluate(() => !!window.audio && window.audio.state === 'running'));
      await new Promise((r) => setTimeout(r, 2000));
      line(`  with the game's music and pad listening`, await browserUse(t.browser), '% of a core');
      // The music and the pads on a page that draws nothing: what any page that plays the
      // tune and listens for pads pays before it shows a picture.
      const still = await t.open({query: 'trivial.html?still&music-and-pads'});
      await featured.close();
      await still.mouse.click(5, 5);
      await until('the tune', () => still.evaluate(() => !!window.audio && window.audio.state === 'running'));
      await new Promise((r) => setTimeout(r, 2000));
      line(`  the same page still, with music and pads`, await browserUse(t.browser), '% of a core');
    }, {quiet: true, prepare: (site) => fs.copyFileSync(trivial, path.join(site, 'trivial.html'))});

    await run('play', async (t) => {
      const page = await t.open();
      await until('the picture', () => page.$eval('#canvas', (c) => c.style.visibility === 'visible'));
      await clickFrame(page, 358, 276);
      // Into the story, the music started, and past the browser's second compilation of
      // the program's busiest functions, which runs for some seconds after the start.
      await new Promise((r) => setTimeout(r, 12000));
      const before = await page.metrics();
      const start = Date.now();
      const use = await browserUse(t.browser);
      const after = await page.metrics();
      const wall = (Date.now() - start) / 1000;
      line(`the game in play, whole browser (${seconds} s)`, use, '% of a core',
           `at most the trivial page: ${(use / floor).toFixed(2)}x`);
      line(`  of which the page's own thread`, 100 * (after.TaskDuration - before.TaskDuration) / wall,
           '% of a core');
      if (round === 2) {
        // A second visit, the page closed and opened again: what the server sends, the
        // service worker's own requests included (an unchanged file answered 304 costs
        // only its headers, counted as nothing here).
        await page.close();
        const from = t.served.length;
        const again = await t.open();
        await until('the picture', () => again.$eval('#canvas', (c) => c.style.visibility === 'visible'));
        await new Promise((r) => setTimeout(r, 3000));
        let fetched = 0;
        for (const {path: name, status} of t.served.slice(from)) {
          if (status !== 200) continue;
          const file = path.join(t.dir, decodeURIComponent(name.split('?')[0]));
          try {
            fetched += zlib.gzipSync(fs.readFileSync(fs.statSync(file).isDirectory() ?
                                     path.join(file, 'index.html') : file), {level: 6}).length;
          } catch (e) { /* not a file of the page */ }
        }
        line('second visit, gzip as served', fetched / 1e6, 'MB');
      }
    }, {quiet: true, prepare: endlessStory});
  }
})();
