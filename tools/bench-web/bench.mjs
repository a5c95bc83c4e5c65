#!/usr/bin/env node
// Times the page against the page a web developer would write by hand for the same job (peer/,
// the yardstick), both served from this machine's loopback into one headless Chromium:
// - at device pixel ratio 2, in interleaved rounds: the time from navigation to the first frame
//   that shows the picture, and each click's time from its input event to the first frame that
//   shows its result (medians);
// - at Chromium's CPU throttling of 4x on a 390 x 844 phone at ratio 3: how many of the presses'
//   results are in a frame within 16.7 ms of the touch's release;
// - Lighthouse's mobile profile against ./serve: Largest Contentful Paint and the scores.
// Figures, not a test: it fails only when a page does not come up.
//
// "The frame that shows it" is taken from inside the page, the same way for both: the first
// animation frame whose callbacks run after the canvas was drawn (by putImageData, drawImage or a
// WebGL draw) and, for the picture, is visible; at that frame's time, or the draw's where the
// draw came later in a frame already begun.
//
// Both are served by tools/serve.py, as ./serve serves the site, the peer with compressed copies
// of its text as the site has them.
//
// Usage: bench.mjs SITE PRINT_PROGRAM_TABLE [--rounds N] [--clicks N] [--presses N] [--serve COMMAND]
//                  [--compare OTHER_SITE] [--no-lighthouse]
// --compare adds another build's site (an older commit's, say) to the rounds as "other".

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { importLighthouse, start } from '../../tests/e2e/web/harness/browser.mjs';
import { programTable, windowAfter } from '../../tests/e2e/web/harness/expected.mjs';
import { encodePng } from '../../tests/e2e/web/harness/png.mjs';
import { serve } from '../../tests/e2e/web/harness/server.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const DESKTOP = { width: 800, height: 560, deviceScaleFactor: 2 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const FRAME_MS = 1000 / 60;
// The table's buttons, once it is read.
const BUTTONS = [];
const WAIT_MS = 20000;

// ---- the peer's site: its page and script, the program's picture as the PNG a web developer
// would ship, and compressed copies of the text as the site has them

function peerSite(printer) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-peer-'));
  for (const name of fs.readdirSync(path.join(HERE, 'peer'))) {
    const bytes = fs.readFileSync(path.join(HERE, 'peer', name));
    fs.writeFileSync(path.join(folder, name), bytes);
    fs.writeFileSync(path.join(folder, `${name}.br`), zlib.brotliCompressSync(bytes));
    fs.writeFileSync(path.join(folder, `${name}.gz`), zlib.gzipSync(bytes, { level: 9 }));
  }
  fs.writeFileSync(path.join(folder, 'picture.png'), encodePng(windowAfter(printer, []).picture));
  return folder;
}

// ---- what the page shows when, recorded from inside it

function instrument(hideWebGL) {
  if (hideWebGL) {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' || type === 'webgl' ? null : getContext.call(this, type, ...rest);
    };
  }
  const drawnAt = new Map();
  const bench = { pictureFrame: null, input: null, presses: [] };
  window.mirrorGrayBench = bench;
  const drew = (canvas) => {
    const at = performance.now();
    drawnAt.set(canvas.id, at);
    if (canvas.id === 'Image2' && bench.input !== null) {
      const input = bench.input;
      bench.input = null;
      requestAnimationFrame((frame) => bench.presses.push({ input, handled: bench.handled, drawn: at, frame: Math.max(frame, at) }));
    }
  };
  const wrap = (type, names) => {
    if (typeof type !== 'function') return;
    for (const name of names) {
      const original = type.prototype[name];
      type.prototype[name] = function (...args) {
        const value = original.apply(this, args);
        if (this.canvas instanceof HTMLCanvasElement) drew(this.canvas);
        return value;
      };
    }
  };
  wrap(window.CanvasRenderingContext2D, ['putImageData', 'drawImage']);
  wrap(window.WebGLRenderingContext, ['drawArrays', 'drawElements']);
  wrap(window.WebGL2RenderingContext, ['drawArrays', 'drawElements']);
  addEventListener('pointerup', (event) => { bench.input = event.timeStamp; }, true);
  // When the page itself gets the press: the browser's dispatch before it is no page's doing.
  addEventListener('click', () => { bench.handled = performance.now(); }, true);
  const watch = (frame) => {
    const picture = document.getElementById('Image1');
    if (picture && drawnAt.has('Image1') && picture.width > 0 &&
        picture.checkVisibility({ visibilityProperty: true, opacityProperty: true })) {
      bench.pictureFrame = Math.max(frame, drawnAt.get('Image1'));
      return;
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

// ---- a browser and its pages

async function launch() {
  return start('chromium', { gpu: true, protocolTimeout: 60000 });
}

// A fresh context (no cache), the page loaded and its picture on the screen.
async function open(browser, { url, hideWebGL }, viewport, throttling = 1) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport(viewport);
  if (throttling !== 1) {
    const session = await page.createCDPSession();
    await session.send('Emulation.setCPUThrottlingRate', { rate: throttling });
  }
  await page.evaluateOnNewDocument(instrument, hideWebGL);
  await page.goto(url, { waitUntil: 'load' });
  try {
    await page.waitForFunction(() => window.mirrorGrayBench.pictureFrame !== null,
      { timeout: WAIT_MS, polling: 20 });
  } catch {
    throw new Error(`${url} showed no picture within ${WAIT_MS} ms${errors.length ? `: ${errors.join('; ')}` : ''}`);
  }
  const pictureFrame = await page.evaluate(() => window.mirrorGrayBench.pictureFrame);
  return { page, pictureFrame, close: () => context.close() };
}

// Presses `button` (by mouse or touch) and returns the press's times once its result is shown.
async function press(page, button, touch) {
  const count = await page.evaluate(() => window.mirrorGrayBench.presses.length);
  const box = await page.evaluate((id) => {
    const { left, top, width, height } = document.getElementById(id).getBoundingClientRect();
    return { x: left + width / 2, y: top + height / 2 };
  }, button);
  if (touch) await page.touchscreen.tap(box.x, box.y);
  else await page.mouse.click(box.x, box.y);
  await page.waitForFunction((n) => window.mirrorGrayBench.presses.length > n,
    { timeout: WAIT_MS, polling: 'raf' }, count);
  // A quiet frame before the next press, as between a person's clicks.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return page.evaluate((n) => window.mirrorGrayBench.presses[n], count);
}

// ---- statistics

const median = (values) => quantile(values, 0.5);

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (sorted.length - 1) * q;
  const below = Math.floor(at);
  return sorted[below] + (sorted[Math.min(below + 1, sorted.length - 1)] - sorted[below]) * (at - below);
}

const ms = (value) => `${value.toFixed(1)} ms`;

// ---- the measurements

async function desktopRounds(browser, pages, rounds, clicks) {
  const times = Object.fromEntries(Object.keys(pages).map((name) => [name,
    { picture: [], work: [], ...Object.fromEntries(BUTTONS.map((button) => [button, []])) }]));
  for (let round = 0; round < rounds; round++) {
    // Each round in another order, so that none always comes first.
    const order = Object.keys(pages);
    for (let turn = 0; turn < round % order.length; turn++) order.push(order.shift());
    for (const name of order) {
      const opened = await open(browser, pages[name], DESKTOP);
      try {
        times[name].picture.push(opened.pictureFrame);
        for (let i = 0; i < clicks; i++) {
          for (const button of BUTTONS) {
            const shown = await press(opened.page, button, false);
            times[name][button].push(shown.frame - shown.input);
            times[name].work.push(shown.drawn - shown.handled);
          }
        }
      } finally {
        await opened.close();
      }
    }
  }
  return times;
}

async function throttledPresses(browser, url, presses) {
  const opened = await open(browser, url, PHONE, 4);
  try {
    const delays = [];
    for (let i = 0; i < presses; i++) {
      const shown = await press(opened.page, BUTTONS[i % BUTTONS.length], true);
      delays.push(shown);
    }
    return delays;
  } finally {
    await opened.close();
  }
}

// ./serve in a process of its own, until `use` is done with its address.
async function withServe(command, use) {
  const child = spawn(command, [], { stdio: ['ignore', 'pipe', 'inherit'], detached: true });
  try {
    const url = await new Promise((resolve, reject) => {
      let output = '';
      child.stdout.on('data', (data) => {
        output += data;
        const found = output.match(/http:\/\/127\.0\.0\.1:\d+\/\S*/);
        if (found) resolve(found[0]);
      });
      child.on('exit', (code) => reject(new Error(`${command} ended (${code}) before it gave an address`)));
    });
    return await use(url);
  } finally {
    process.kill(-child.pid, 'SIGTERM');
  }
}

async function runLighthouse(browser, url) {
  const { default: lighthouse } = await importLighthouse();
  const port = Number(new URL(browser.wsEndpoint()).port);
  const result = await lighthouse(url, { port, output: 'json', logLevel: 'error',
    onlyCategories: ['performance', 'accessibility', 'best-practices'] });
  const { categories, audits } = result.lhr;
  const failing = Object.values(audits).filter((audit) => audit.score !== null && audit.score < 1 &&
    audit.scoreDisplayMode !== 'informative' && audit.scoreDisplayMode !== 'manual');
  return {
    lcp: audits['largest-contentful-paint'],
    scores: Object.fromEntries(Object.entries(categories).map(([key, category]) => [key, category.score])),
    failing: failing.map((audit) => `${audit.id} (${audit.score})`),
    warnings: result.lhr.runWarnings,
  };
}

// ---- the whole benchmark

function parseArguments(argv) {
  const options = { rounds: 15, clicks: 3, presses: 200, serve: null, compare: null, lighthouse: true,
                    positional: [] };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (name === '--rounds' || name === '--clicks' || name === '--presses') options[name.slice(2)] = Number(argv[++i]);
    else if (name === '--serve') options.serve = argv[++i];
    else if (name === '--compare') options.compare = argv[++i];
    else if (name === '--no-lighthouse') options.lighthouse = false;
    else options.positional.push(name);
  }
  if (options.positional.length !== 2) return null;
  [options.site, options.printer] = options.positional;
  return options;
}

async function main(options) {
  BUTTONS.push(...programTable(options.printer).buttons.map((button) => button.name));
  const peerFolder = peerSite(options.printer);
  const site = await serve(options.site);
  const peer = await serve(peerFolder);
  const other = options.compare ? await serve(options.compare) : null;
  const chromium = await launch();
  try {
    console.log(`Chromium ${await chromium.instance.version()}`);
    // The page as it runs, and as it runs where WebGL2 is missing; another build of it to compare.
    const pages = { page: { url: site.url }, 'page 2D': { url: site.url, hideWebGL: true } };
    if (other) pages.other = { url: other.url };
    pages.peer = { url: peer.url };
    const times = await desktopRounds(chromium.instance, pages, options.rounds, options.clicks);
    console.log(`\nAt ratio 2, medians of ${options.rounds} interleaved rounds (${options.clicks} clicks ` +
                'of each button a round), to the frame that shows it:');
    console.log(`${''.padEnd(22)} ${Object.keys(pages).map((name) => name.padStart(9)).join(' ')}  page/peer`);
    const labels = { picture: 'navigation to picture', work: "click handler to drawn" };
    for (const what of ['picture', ...BUTTONS, 'work']) {
      const medians = Object.keys(pages).map((name) => median(times[name][what]));
      const label = labels[what] ?? `click on ${what}`;
      console.log(`${label.padEnd(22)} ${medians.map((value) => ms(value).padStart(9)).join(' ')} ` +
                  `${(median(times.page[what]) / median(times.peer[what])).toFixed(2).padStart(10)}`);
    }

    console.log(`\nPhone 390 x 844 at ratio 3, CPU throttled 4x, ${options.presses} presses by touch, ` +
                'release to the frame that shows the result:');
    for (const [name, url] of Object.entries(pages)) {
      const shown = await throttledPresses(chromium.instance, url, options.presses);
      const delays = shown.map((times) => times.frame - times.input);
      const within = delays.filter((delay) => delay <= FRAME_MS).length / delays.length;
      console.log(`${name.padEnd(7)} median ${ms(median(delays))}, 95th percentile ${ms(quantile(delays, 0.95))}, ` +
                  `most ${ms(Math.max(...delays))}; ${(100 * within).toFixed(1)} % within one frame`);
      const handled = shown.map((times) => times.frame - times.handled);
      const handledWithin = handled.filter((delay) => delay <= FRAME_MS).length / handled.length;
      console.log(`        of which the browser's dispatch to the click handler median ` +
                  `${ms(median(shown.map((times) => times.handled - times.input)))}; from the handler: median ` +
                  `${ms(median(handled))}, 95th percentile ${ms(quantile(handled, 0.95))}; ` +
                  `${(100 * handledWithin).toFixed(1)} % within one frame`);
    }

    if (options.lighthouse && options.serve) {
      const report = await withServe(options.serve, (url) => runLighthouse(chromium.instance, url));
      console.log(`\nLighthouse, mobile profile, against ${options.serve}:`);
      console.log(`Largest Contentful Paint ${report.lcp.displayValue ?? report.lcp.errorMessage ?? 'none'}` +
                  `; scores ${Object.entries(report.scores).map(([key, score]) => `${key} ${score}`).join(', ')}`);
      if (report.failing.length) console.log(`audits below 1: ${report.failing.join(', ')}`);
      for (const warning of report.warnings) console.log(`warning: ${warning}`);
    }
  } finally {
    await chromium.close();
    await site.close();
    await peer.close();
    await other?.close();
    fs.rmSync(peerFolder, { recursive: true, force: true });
  }
}

const options = parseArguments(process.argv.slice(2));
if (!options) {
  console.error('Usage: bench.mjs SITE PRINT_PROGRAM_TABLE [--rounds N] [--clicks N] [--presses N] [--serve COMMAND] ' +
                '[--compare OTHER_SITE] [--no-lighthouse]');
  process.exit(2);
}
await main(options);
