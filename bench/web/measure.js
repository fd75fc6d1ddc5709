// The page's start-up time and processor use in headless Chromium (bench/web/run.sh).
'use strict';
const {run, until, clickFrame} = require('../../tests/browser/harness.js');

const LOADS = 5;
const seconds = Number(process.env.QV_BENCH_SECONDS || 5);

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

  await run('play', async (t) => {
    const page = await t.open();
    await until('the picture', () => page.$eval('#canvas', (c) => c.style.visibility === 'visible'));
    await clickFrame(page, 358, 276);
    await new Promise((r) => setTimeout(r, 2000));  // into the story, the music started
    const before = await page.metrics();
    const start = Date.now();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const after = await page.metrics();
    const wall = (Date.now() - start) / 1000;
    line(`page's processor use in play (${seconds} s)`, 100 * (after.TaskDuration - before.TaskDuration) / wall,
         '% of a core', 'under 5%');
  }, {quiet: true});
})();
