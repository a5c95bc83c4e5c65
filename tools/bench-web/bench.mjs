#!/usr/bin/env node
// Times the page against the page a web developer would write by hand for the same job (peer/,
// the yardstick), both served from this machine's loopback into one headless Chromium, and holds
// each figure to its target:
// - at device pixel ratio 2, in interleaved rounds: the time from navigation to the first frame
//   that shows the picture, and each button's clicks from their input event to the first frame
//   that shows the result (medians);
// - on Chromium's Slow 3G preset, in interleaved rounds, each a first visit: the first
//   contentful paint, the picture on the screen, and the bytes the page itself fetches, as they
//   come over the wire from tools/serve.py (the service worker's own fetches not counted);
// - at Chromium's CPU throttling of 4x on a 390 x 844 phone at ratio 3: the share of presses
//   whose result is in the frame that follows the click's handler, and the 95th percentile of
//   the handler to that frame;
// - Lighthouse's mobile profile against tools/serve.py (as ./serve serves the site) and against
//   nginx with docs/nginx.conf: performance, total blocking time and the other scores;
// - the page's layout in the viewports of the page's test.
// Figures, not a test: it fails only when a page does not come up.
//
// "The frame that shows it" is taken from inside the page, the same way for every page: the
// first animation frame whose callbacks run after the canvas was drawn (by putImageData or
// drawImage) and, for the picture, is visible. (A draw inside an animation frame
// callback would count one frame late; no page here draws in one.)
//
// The peer's page is written at start from the program's table: its captions, its controls'
// bounds and its picture (a PNG of the pixels the program's reference gives), so that it does
// the same job as the build it is measured against.
//
// Usage: bench.mjs SITE PRINT_PROGRAM_TABLE [--rounds N] [--clicks N] [--slow-rounds N]
//                  [--presses N] [--lighthouse-runs N] [--no-lighthouse] [--compare OTHER_SITE]
//                  [--json OUT] [--docs]
//        bench.mjs --read JSON [--docs]
// --compare adds another build's site (an older commit's, say) to every measurement as "other".
// --json keeps the figures; --read prints those of an earlier run. --docs writes the figures into
// the blocks "<!-- bench-web NAME -->" ... "<!-- /bench-web -->" of docs/web.md.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { importLighthouse, PredefinedNetworkConditions, start } from '../../tests/e2e/web/harness/browser.mjs';
import { programTable, windowAfter } from '../../tests/e2e/web/harness/expected.mjs';
import { encodePng } from '../../tests/e2e/web/harness/png.mjs';
import { layoutOf, waitForProgram } from '../../tests/e2e/web/harness/program.mjs';
import { serve } from '../../tests/e2e/web/harness/server.mjs';
import { VIEWS } from '../../tests/e2e/web/harness/views.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.join(HERE, '..', '..');
const DOCS = path.join(ROOT, 'docs', 'web.md');
const NGINX_LOCATION = path.join(ROOT, 'docs', 'nginx.conf');
const DESKTOP = { width: 800, height: 560, deviceScaleFactor: 2 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SLOW_NETWORK = 'Slow 3G';
const WAIT_MS = 20000;
const SLOW_WAIT_MS = 90000;
// A first visit is over once no request has been open for this long after the picture.
const QUIET_MS = 1000;

// ---- the peer's site: its page from the program's table, its style and script, the program's
// picture as the PNG a web developer would ship, and compressed copies of the text as the site
// has them

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
  .replace(/"/g, '&quot;');

const place = ([left, top, width, height]) =>
  `left: ${left}px; top: ${top}px; width: ${width}px; height: ${height}px;`;

// The controls and their places: the form as large as what it holds, with the margin its
// first control has on each side.
function peerForm(table) {
  const controls = [table.picture, table.result, ...table.buttons];
  const margin = Math.min(...controls.map((control) => Math.min(control.bounds[0], control.bounds[1])));
  const width = Math.max(...controls.map(({ bounds }) => bounds[0] + bounds[2])) + margin;
  const height = Math.max(...controls.map(({ bounds }) => bounds[1] + bounds[3])) + margin;
  const html = [
    `<canvas id="${table.picture.name}" data-shows="picture"></canvas>`,
    `<canvas id="${table.result.name}" data-shows="result"></canvas>`,
    ...table.buttons.map((button) => `<button id="${button.name}" type="button" ` +
                         `data-transform="${button.transform}">${escapeHtml(button.caption)}</button>`),
  ].join('\n');
  const css = [`#form { width: ${width}px; height: ${height}px; }`,
    ...controls.map((control) => `#${control.name} { ${place(control.bounds)} }`)].join('\n');
  return { html, css };
}

function peerSite(printer, table) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-peer-'));
  const form = peerForm(table);
  const files = {
    'index.html': fs.readFileSync(path.join(HERE, 'peer', 'index.html'), 'utf8')
      .replace('{{caption}}', escapeHtml(table.caption)).replace('{{controls}}', form.html),
    'peer.css': `${fs.readFileSync(path.join(HERE, 'peer', 'peer.css'), 'utf8')}${form.css}\n`,
    'peer.js': fs.readFileSync(path.join(HERE, 'peer', 'peer.js'), 'utf8'),
  };
  for (const [name, text] of Object.entries(files)) {
    if (/\{\{\w+\}\}/.test(text)) throw new Error(`tools/bench-web/peer/${name} has a place that nothing fills`);
    const bytes = Buffer.from(text);
    fs.writeFileSync(path.join(folder, name), bytes);
    fs.writeFileSync(path.join(folder, `${name}.br`), zlib.brotliCompressSync(bytes));
    fs.writeFileSync(path.join(folder, `${name}.gz`), zlib.gzipSync(bytes, { level: 9 }));
  }
  fs.writeFileSync(path.join(folder, 'picture.png'), encodePng(windowAfter(printer, []).picture));
  return folder;
}

// ---- what the page shows when, recorded from inside it

function instrument(pictureName, resultName) {
  const drawnAt = new Map();
  const bench = { pictureFrame: null, input: null, handled: null, nextFrame: null, presses: [] };
  window.mirrorGrayBench = bench;
  const drew = (canvas) => {
    const at = performance.now();
    drawnAt.set(canvas.id, at);
    if (canvas.id === resultName && bench.input !== null) {
      const input = bench.input;
      bench.input = null;
      requestAnimationFrame((frame) => bench.presses.push({
        input, handled: bench.handled, drawn: at, frame: Math.max(frame, at), nextFrame: bench.nextFrame }));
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
  addEventListener('pointerup', (event) => { bench.input = event.timeStamp; }, true);
  // When the page itself gets the press (the browser's dispatch before it is no page's doing),
  // and the frame that follows: asked for before the page's own handler runs, it is the first
  // frame after it.
  addEventListener('click', () => {
    bench.handled = performance.now();
    bench.nextFrame = null;
    requestAnimationFrame((frame) => { bench.nextFrame = frame; });
  }, true);
  const watch = (frame) => {
    const picture = document.getElementById(pictureName);
    if (picture && drawnAt.has(pictureName) && picture.width > 0 &&
        picture.checkVisibility({ visibilityProperty: true, opacityProperty: true })) {
      bench.pictureFrame = Math.max(frame, drawnAt.get(pictureName));
      return;
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

// ---- a browser and its pages

// A fresh context (no cache, no service worker), the page loaded and its picture on the screen.
// `network` names one of Chromium's network presets; then the bytes of every answer the page
// got are counted, until the network has been quiet for a while after the picture.
async function open(browser, table, { url }, viewport, { throttling = 1, network = null } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport(viewport);
  const session = await page.createCDPSession();
  if (throttling !== 1) await session.send('Emulation.setCPUThrottlingRate', { rate: throttling });
  const fetched = network ? await countFetched(session) : null;
  if (network) await page.emulateNetworkConditions(PredefinedNetworkConditions[network]);
  const wait = network ? SLOW_WAIT_MS : WAIT_MS;
  await page.evaluateOnNewDocument(instrument, table.picture.name, table.result.name);
  try {
    await page.goto(url, { waitUntil: 'load', timeout: wait });
    await page.waitForFunction(() => window.mirrorGrayBench.pictureFrame !== null, { timeout: wait, polling: 20 });
  } catch (error) {
    await context.close();
    throw new Error(`${url} showed no picture within ${wait} ms (${error.message.split('\n')[0]})` +
                    `${errors.length ? `: ${errors.join('; ')}` : ''}`);
  }
  const pictureFrame = await page.evaluate(() => window.mirrorGrayBench.pictureFrame);
  // The paint's entry comes once the frame is on the screen, a little after the picture's.
  const firstPaint = await page.waitForFunction(() =>
    performance.getEntriesByName('first-contentful-paint')[0]?.startTime, { timeout: WAIT_MS, polling: 20 })
    .then((handle) => handle.jsonValue(), () => null);
  const files = fetched ? await fetched.quiet() : null;
  return { page, pictureFrame, firstPaint, files, close: () => context.close() };
}

// Each answer the page gets, with the bytes it took on the wire (headers and body as sent, so
// compressed where the server compressed it) and its content coding; quiet() waits until no
// request has been open for QUIET_MS and gives them.
async function countFetched(session) {
  const answers = new Map();
  let open = 0;
  let lastChange = Date.now();
  const opened = () => { open++; lastChange = Date.now(); };
  const closed = () => { open--; lastChange = Date.now(); };
  session.on('Network.requestWillBeSent', (event) => {
    if (event.redirectResponse || !/^https?:/.test(event.request.url)) return;
    answers.set(event.requestId, { url: event.request.url, bytes: 0, coding: null, status: null });
    opened();
  });
  session.on('Network.responseReceived', (event) => {
    const answer = answers.get(event.requestId);
    if (!answer) return;
    const headers = Object.fromEntries(Object.entries(event.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    answer.coding = headers['content-encoding'] ?? null;
    answer.status = event.response.status;
  });
  session.on('Network.loadingFinished', (event) => {
    const answer = answers.get(event.requestId);
    if (!answer) return;
    answer.bytes = event.encodedDataLength;
    closed();
  });
  session.on('Network.loadingFailed', (event) => {
    if (answers.has(event.requestId)) closed();
  });
  await session.send('Network.enable');
  return {
    quiet: async () => {
      const deadline = Date.now() + SLOW_WAIT_MS;
      while (open > 0 || Date.now() - lastChange < QUIET_MS) {
        if (Date.now() > deadline) break;
        await new Promise((done) => setTimeout(done, 100));
      }
      return [...answers.values()].map(({ url, bytes, coding, status }) =>
        ({ path: new URL(url).pathname, bytes, coding, status }));
    },
  };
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

// Of the values measured: null stands for none.
function quantile(values, q) {
  const sorted = values.filter((value) => value !== null && value !== undefined).sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const at = (sorted.length - 1) * q;
  const below = Math.floor(at);
  return sorted[below] + (sorted[Math.min(below + 1, sorted.length - 1)] - sorted[below]) * (at - below);
}

const median = (values) => quantile(values, 0.5);

// Each round in another order, so that none always comes first.
function turn(names, round) {
  const order = [...names];
  for (let i = 0; i < round % order.length; i++) order.push(order.shift());
  return order;
}

// ---- the measurements

async function desktopRounds(browser, table, pages, rounds, clicks) {
  const buttons = table.buttons.map((button) => button.name);
  const times = Object.fromEntries(Object.keys(pages).map((name) => [name,
    { picture: [], work: [], ...Object.fromEntries(buttons.map((button) => [button, []])) }]));
  for (let round = 0; round < rounds; round++) {
    for (const name of turn(Object.keys(pages), round)) {
      const opened = await open(browser, table, pages[name], DESKTOP);
      try {
        times[name].picture.push(opened.pictureFrame);
        for (let i = 0; i < clicks; i++) {
          for (const button of buttons) {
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

// First visits on the slow network: the pages of a round side by side, as the network's delays
// are the preset's, not the machine's.
async function slowRounds(browser, table, pages, rounds) {
  const visits = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
  for (let round = 0; round < rounds; round++) {
    await Promise.all(turn(Object.keys(pages), round).map(async (name) => {
      const opened = await open(browser, table, pages[name], DESKTOP, { network: SLOW_NETWORK });
      try {
        visits[name].push({ firstPaint: opened.firstPaint, picture: opened.pictureFrame, files: opened.files });
      } finally {
        await opened.close();
      }
    }));
  }
  return visits;
}

async function throttledPresses(browser, table, target, presses) {
  const opened = await open(browser, table, target, PHONE, { throttling: 4 });
  try {
    const shown = [];
    for (let i = 0; i < presses; i++) {
      shown.push(await press(opened.page, table.buttons[i % table.buttons.length].name, true));
    }
    return shown;
  } finally {
    await opened.close();
  }
}

// How the page lays the program out in each of the test's viewports: the layout's kind, the
// pictures' scale and size, and the buttons' sizes and captions, in CSS px.
async function layouts(browser, table, url) {
  const found = [];
  for (const view of VIEWS) {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({ width: view.width, height: view.height, deviceScaleFactor: view.ratio,
                               isMobile: view.touch, hasTouch: view.touch });
      await page.goto(url, { waitUntil: 'load' });
      await waitForProgram(page);
      const { boxes, kind, scale } = await layoutOf(page, table);
      const picture = boxes[table.picture.name];
      const result = boxes[table.result.name];
      const buttons = table.buttons.map((button) => boxes[button.name]);
      const rows = new Set(buttons.map((box) => Math.round(box.top))).size;
      const columns = new Set(buttons.map((box) => Math.round(box.left))).size;
      const arranged = kind === 'defined' ? 'the form at its size'
        : `${result.top >= picture.top + picture.height ? 'stacked' : 'side by side'}, buttons ` +
          (columns === 1 ? 'in a column' : rows === 1 ? 'in a row' : `in ${rows} rows`);
      found.push({ view: `${view.width} x ${view.height} (ratio ${view.ratio})`, kind, arranged, scale,
                   picture: [picture.width, picture.height],
                   buttons: buttons.map((box) => [box.width, box.height]), font: buttons[0].font });
    } finally {
      await context.close();
    }
  }
  return found;
}

// ---- nginx, with the location that docs/nginx.conf gives, in a server like Debian's default one

async function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// `folder` deployed where docs/nginx.conf expects the site (/srv/www/mirror-gray/, here a
// folder of its own in place of /srv/www), until `use` is done with its address.
async function withNginx(folder, use) {
  const location = fs.readFileSync(NGINX_LOCATION, 'utf8');
  const roots = location.match(/^\s*root \/srv\/www;$/gm) ?? [];
  if (roots.length !== 1) throw new Error(`${NGINX_LOCATION} should have one "root /srv/www;", the site's folder's parent`);
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-nginx-'));
  const www = path.join(prefix, 'www');
  fs.mkdirSync(www);
  fs.symlinkSync(path.resolve(folder), path.join(www, 'mirror-gray'));
  const port = await freePort();
  const temp = (name) => `${name}_temp_path ${path.join(prefix, name)};`;
  fs.writeFileSync(path.join(prefix, 'nginx.conf'), `
daemon off;
master_process off;
pid ${path.join(prefix, 'nginx.pid')};
error_log ${path.join(prefix, 'error.log')};
include /etc/nginx/modules-enabled/*.conf;
events { worker_connections 768; }
http {
  sendfile on;
  tcp_nopush on;
  types_hash_max_size 2048;
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  gzip on;
  ${['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map(temp).join('\n  ')}
  server {
    listen 127.0.0.1:${port};
${location.replace(/^(\s*)root \/srv\/www;$/m, `$1root ${www};`)}
  }
}
`);
  const child = spawn('nginx', ['-c', path.join(prefix, 'nginx.conf'), '-e', path.join(prefix, 'error.log')],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  let complaint = '';
  child.stderr.on('data', (chunk) => { complaint += chunk; });
  const ended = new Promise((resolve) => child.on('exit', resolve));
  try {
    await waitForPort(port, child, () => complaint || fs.readFileSync(path.join(prefix, 'error.log'), 'utf8'));
    return await use(`http://127.0.0.1:${port}/mirror-gray/`);
  } finally {
    if (child.exitCode === null && child.signalCode === null) child.kill();
    await ended;
    fs.rmSync(prefix, { recursive: true, force: true });
  }
}

async function waitForPort(port, child, complaint) {
  const deadline = Date.now() + 10000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`nginx ended (${child.exitCode}) before it listened: ${complaint().trim()}`);
    const listening = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (listening) return;
    if (Date.now() > deadline) throw new Error(`nginx did not listen on port ${port} within 10 s: ${complaint().trim()}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// ---- Lighthouse

const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

async function runLighthouse(browser, url) {
  const { default: lighthouse } = await importLighthouse();
  const port = Number(new URL(browser.wsEndpoint()).port);
  const result = await lighthouse(url, { port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES });
  const { categories, audits } = result.lhr;
  const failing = Object.values(audits).filter((audit) => audit.score !== null && audit.score < 1 &&
    audit.scoreDisplayMode !== 'informative' && audit.scoreDisplayMode !== 'manual');
  return {
    scores: Object.fromEntries(CATEGORIES.map((key) => [key, categories[key]?.score ?? null])),
    tbt: audits['total-blocking-time'].numericValue,
    lcp: audits['largest-contentful-paint'].numericValue ?? null,
    failing: failing.map((audit) => `${audit.id} (${audit.score})`),
    warnings: result.lhr.runWarnings,
  };
}

// Each page against each server, `runs` times, interleaved.
async function lighthouseRuns(browser, folders, runs) {
  const servers = {
    serve: async (folder, use) => { const served = await serve(folder); try { return await use(served.url); } finally { await served.close(); } },
    nginx: withNginx,
  };
  const reports = {};
  for (let run = 0; run < runs; run++) {
    for (const name of turn(Object.keys(folders), run)) {
      for (const [server, serveIt] of Object.entries(servers)) {
        const report = await serveIt(folders[name], (url) => runLighthouse(browser, url));
        ((reports[server] ??= {})[name] ??= []).push(report);
      }
    }
  }
  return reports;
}

// ---- the figures, each with its target

// A figure: `values` by page, its unit, and the target a page (not the peer) meets: no more or
// no less than the peer's, or than a number.
function figure(id, label, unit, values, target = null) {
  return { id, label, unit, values, target };
}

const ofPages = (names, value) => Object.fromEntries(names.map((name) => [name, value(name)]));

function meets(value, target, values) {
  if (!target || value === null || value === undefined) return null;
  const bound = target.than === 'peer' ? values.peer : target.than;
  if (bound === null || bound === undefined) return null;
  return target.most ? value <= bound + 1e-9 : value >= bound - 1e-9;
}

function figuresOf(table, pages, measured) {
  const figures = [];
  const names = Object.keys(pages);
  const { desktop, slow, throttled, lighthouse } = measured;
  const atMostPeer = { most: true, than: 'peer' };
  if (desktop) {
    figures.push(figure('navigation', 'navigation to the picture on screen, ratio 2', 'ms',
      ofPages(names, (name) => median(desktop[name].picture)), atMostPeer));
    for (const button of table.buttons) {
      figures.push(figure(`press-${button.name}`, `click on ${button.caption} to its result's frame`, 'ms',
        ofPages(names, (name) => median(desktop[name][button.name])), atMostPeer));
    }
    figures.push(figure('handler-work', "the click handler's work, to drawn", 'ms',
      ofPages(names, (name) => median(desktop[name].work))));
  }
  if (slow) {
    const slowNames = Object.keys(slow);
    const ofSlow = (value) => ofPages(slowNames, (name) => median(slow[name].map(value)));
    figures.push(figure('slow-first-paint', `${SLOW_NETWORK}: first contentful paint`, 'ms',
      ofSlow((visit) => visit.firstPaint), atMostPeer));
    figures.push(figure('slow-picture', `${SLOW_NETWORK}: the picture on screen`, 'ms',
      ofSlow((visit) => visit.picture), atMostPeer));
    figures.push(figure('first-visit-bytes', 'bytes on a first visit (as sent, headers too)', 'bytes',
      ofSlow((visit) => visit.files.reduce((sum, file) => sum + file.bytes, 0)), atMostPeer));
  }
  if (throttled) {
    const inNext = (name) => throttled[name].filter((shown) => shown.frame === shown.nextFrame).length /
      throttled[name].length;
    figures.push(figure('throttled-next-frame', 'phone at 4x CPU: presses in the frame after the click handler',
      'share', ofPages(names, inNext), { most: false, than: 0.95 }));
    figures.push(figure('throttled-p95', 'phone at 4x CPU: click handler to the frame, 95th percentile', 'ms',
      ofPages(names, (name) => quantile(throttled[name].map((shown) => shown.frame - shown.handled), 0.95)),
      { most: true, than: 12.2 }));
    figures.push(figure('throttled-dispatch', "phone at 4x CPU: the browser's release to the click handler", 'ms',
      ofPages(names, (name) => median(throttled[name].map((shown) => shown.handled - shown.input)))));
  }
  for (const [server, reports] of Object.entries(lighthouse ?? {})) {
    const where = server === 'serve' ? 'tools/serve.py' : 'nginx';
    const lhNames = Object.keys(reports);
    const ofRuns = (value) => ofPages(lhNames, (name) => median(reports[name].map(value)));
    figures.push(figure(`lighthouse-${server}-performance`, `Lighthouse mobile, ${where}: performance`, 'score',
      ofRuns((report) => report.scores.performance), { most: false, than: 0.99 }));
    figures.push(figure(`lighthouse-${server}-tbt`, `Lighthouse mobile, ${where}: total blocking time`, 'ms',
      ofRuns((report) => report.tbt), { most: true, than: 50 }));
    figures.push(figure(`lighthouse-${server}-lcp`, `Lighthouse mobile, ${where}: largest contentful paint`, 'ms',
      ofRuns((report) => report.lcp)));
    for (const category of CATEGORIES.slice(1)) {
      figures.push(figure(`lighthouse-${server}-${category}`, `Lighthouse mobile, ${where}: ${category.replace('-', ' ')}`,
        'score', ofRuns((report) => report.scores[category]), { most: false, than: 1 }));
    }
  }
  return figures;
}

// The files of the page's first visit: the median visit's bytes of each.
function filesOf(slow, folders) {
  if (!slow) return null;
  return Object.fromEntries(Object.entries(slow).map(([name, visits]) => {
    const byPath = new Map();
    for (const visit of visits) {
      for (const file of visit.files) {
        if (!byPath.has(file.path)) byPath.set(file.path, { ...file, all: [] });
        byPath.get(file.path).all.push(file.bytes);
      }
    }
    return [name, [...byPath.values()].map(({ path: where, coding, status, all }) => {
      const onDisk = path.join(folders[name], decodeURIComponent(where).replace(/\/$/, '/index.html'));
      return { path: where, status, coding, bytes: median(all),
               size: fs.existsSync(onDisk) && fs.statSync(onDisk).isFile() ? fs.statSync(onDisk).size : null };
    })];
  }));
}

// ---- the table

function show(value, unit) {
  if (value === null || value === undefined || Number.isNaN(value)) return '–';
  if (unit === 'ms') return value >= 1000 ? `${(value / 1000).toFixed(2)} s` : `${value.toFixed(1)} ms`;
  if (unit === 'bytes') return `${(value / 1000).toFixed(1)} kB`;
  if (unit === 'share') return `${(100 * value).toFixed(1)} %`;
  return value.toFixed(2);
}

function showTarget(target, unit) {
  if (!target) return '';
  const sign = target.most ? '≤' : '≥';
  return target.than === 'peer' ? `${sign} peer` : `${sign} ${show(target.than, unit)}`;
}

function figureRows(results, names) {
  const rows = [`| figure | target | ${names.join(' | ')} |`, `|---|---|${names.map(() => '---|').join('')}`];
  for (const { label, unit, values, target } of results.figures) {
    const cells = names.map((name) => {
      const shown = show(values[name], unit);
      const met = name === 'peer' ? null : meets(values[name], target, values);
      return met === null ? shown : `${shown} ${met ? '✓' : '✗'}`;
    });
    rows.push(`| ${label} | ${showTarget(target, unit)} | ${cells.join(' | ')} |`);
  }
  return rows;
}

function fileRows(results, names) {
  if (!results.files) return [];
  const rows = ['| page | file | sent as | bytes sent | file |', '|---|---|---|---|---|'];
  for (const [name, files] of Object.entries(results.files).filter(([name]) => names.includes(name))) {
    for (const file of files) {
      rows.push(`| ${name} | \`${file.path}\`${file.status === 200 ? '' : ` (${file.status})`} | ` +
                `${file.coding ?? 'as it is'} | ${file.bytes} | ${file.size ?? '–'} |`);
    }
  }
  return rows;
}

const px = (value) => String(Number(value.toFixed(2)));
// The least and the most of the values, or the one value they all have.
const span = (values) => {
  const [least, most] = [Math.min(...values), Math.max(...values)].map(px);
  return least === most ? least : `${least}–${most}`;
};

function layoutRows(results) {
  if (!results.layouts) return [];
  return ['| viewport | layout | pictures: scale, CSS px | buttons, CSS px | captions |', '|---|---|---|---|---|',
    ...results.layouts.map((layout) => `| ${layout.view} | ${layout.arranged} | ${Number(layout.scale).toFixed(3)}, ` +
      `${px(layout.picture[0])} x ${px(layout.picture[1])} | ` +
      `${span(layout.buttons.map((size) => size[0]))} x ${span(layout.buttons.map((size) => size[1]))} | ` +
      `${px(layout.font)} px |`)];
}

function measuredLine(results, names) {
  const { date, chromium, processor, cpus, load, options } = results.measured;
  const legend = names.map((name) => `"${name}" ${results.legend[name]}`).join(', ');
  return `Measured ${date} in ${chromium} headless on ${processor} (${cpus} CPUs, load ${load.map((l) => l.toFixed(1)).join(' ')}): ` +
    `${options.rounds} rounds of ${options.clicks} clicks of each button, ${options.slowRounds} first visits on ${SLOW_NETWORK}, ` +
    `${options.presses} presses on the throttled phone, ${options.lighthouseRuns} Lighthouse run(s) of each page on each server; ` +
    `medians. ${legend}; ✓ and ✗ say whether a page meets the target.`;
}

// The blocks "<!-- bench-web NAME -->" ... "<!-- /bench-web -->" of docs/web.md, rewritten.
function writeDocs(blocks) {
  let text = fs.readFileSync(DOCS, 'utf8');
  for (const [name, lines] of Object.entries(blocks)) {
    const pattern = new RegExp(`(<!-- bench-web ${name} -->\n)[\\s\\S]*?(<!-- /bench-web -->)`);
    if (!pattern.test(text)) throw new Error(`${DOCS} has no block <!-- bench-web ${name} -->`);
    text = text.replace(pattern, (_, open, close) => `${open}\n${lines.join('\n')}\n\n${close}`);
  }
  fs.writeFileSync(DOCS, text);
  console.error(`wrote the blocks ${Object.keys(blocks).join(', ')} in docs/web.md`);
}

// The docs are this build's: another build measured beside it stays out of them.
function report(results, docs) {
  console.log(`\n${measuredLine(results, results.pages)}\n`);
  console.log(figureRows(results, results.pages).join('\n'));
  const files = fileRows(results, results.pages);
  if (files.length) console.log(`\nThe first visit on ${SLOW_NETWORK}, file by file:\n\n${files.join('\n')}`);
  const layout = layoutRows(results);
  if (layout.length) console.log(`\nThe page's layout in the test's viewports:\n\n${layout.join('\n')}`);
  for (const note of results.notes) console.log(note);
  if (docs) {
    const names = results.pages.filter((name) => name !== 'other');
    writeDocs({ figures: [measuredLine(results, names), '', ...figureRows(results, names)],
                files: fileRows(results, names), layout });
  }
}

// ---- the whole benchmark

function parseArguments(argv) {
  const options = { rounds: 10, clicks: 3, slowRounds: 3, presses: 200, lighthouseRuns: 3, lighthouse: true,
                    compare: null, json: null, read: null, docs: false, positional: [] };
  const numbers = { '--rounds': 'rounds', '--clicks': 'clicks', '--slow-rounds': 'slowRounds',
                    '--presses': 'presses', '--lighthouse-runs': 'lighthouseRuns' };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (name in numbers) options[numbers[name]] = Number(argv[++i]);
    else if (name === '--compare') options.compare = argv[++i];
    else if (name === '--json') options.json = argv[++i];
    else if (name === '--read') options.read = argv[++i];
    else if (name === '--docs') options.docs = true;
    else if (name === '--no-lighthouse') options.lighthouse = false;
    else if (name.startsWith('--')) return null;
    else options.positional.push(name);
  }
  if (options.read) return options.positional.length === 0 ? options : null;
  if (options.positional.length !== 2) return null;
  [options.site, options.printer] = options.positional;
  return options;
}

async function measure(options) {
  const table = programTable(options.printer);
  const peerFolder = peerSite(options.printer, table);
  const folders = { page: options.site, ...(options.compare ? { other: options.compare } : {}), peer: peerFolder };
  const servers = {};
  const chromium = await start('chromium', { gpu: true, protocolTimeout: 120000 });
  try {
    for (const [name, folder] of Object.entries(folders)) servers[name] = await serve(folder);
    const version = await chromium.instance.version();
    console.error(`${version}; the peer's page in ${peerFolder}`);
    // The page, another build of it to compare, and the peer.
    const pages = { page: { url: servers.page.url } };
    if (servers.other) pages.other = { url: servers.other.url };
    pages.peer = { url: servers.peer.url };
    const measured = {};
    console.error(`at ratio 2: ${options.rounds} rounds`);
    measured.desktop = await desktopRounds(chromium.instance, table, pages, options.rounds, options.clicks);
    console.error(`${SLOW_NETWORK}: ${options.slowRounds} rounds`);
    measured.slow = await slowRounds(chromium.instance, table, pages, options.slowRounds);
    console.error(`the throttled phone: ${options.presses} presses each`);
    measured.throttled = {};
    for (const [name, target] of Object.entries(pages)) {
      measured.throttled[name] = await throttledPresses(chromium.instance, table, target, options.presses);
    }
    console.error('the layouts');
    const laidOut = await layouts(chromium.instance, table, servers.page.url);
    const notes = [];
    if (options.lighthouse) {
      console.error(`Lighthouse: ${options.lighthouseRuns} run(s) of each page on each server`);
      measured.lighthouse = await lighthouseRuns(chromium.instance, folders, options.lighthouseRuns);
      for (const [server, reports] of Object.entries(measured.lighthouse)) {
        for (const [name, runs] of Object.entries(reports)) {
          const failing = [...new Set(runs.flatMap((run) => run.failing))];
          if (failing.length) notes.push(`Lighthouse, ${server}, ${name}: audits below 1: ${failing.join(', ')}`);
          for (const warning of new Set(runs.flatMap((run) => run.warnings))) notes.push(`Lighthouse, ${server}, ${name}: ${warning}`);
        }
      }
    }
    const legend = { page: `is ${path.relative(ROOT, path.resolve(options.site)) || '.'}`,
                     peer: 'the plain page (tools/bench-web/peer/)' };
    if (options.compare) legend.other = `is ${path.resolve(options.compare)}`;
    return {
      measured: { date: new Date().toISOString().slice(0, 16).replace('T', ' ') + ' UTC', chromium: version,
                  processor: os.cpus()[0]?.model.trim() ?? 'a processor', cpus: os.cpus().length,
                  load: os.loadavg(), options: { rounds: options.rounds, clicks: options.clicks,
                  slowRounds: options.slowRounds, presses: options.presses,
                  lighthouseRuns: options.lighthouse ? options.lighthouseRuns : 0 } },
      legend,
      pages: Object.keys(pages),
      figures: figuresOf(table, pages, measured),
      files: filesOf(measured.slow, folders),
      layouts: laidOut,
      notes,
    };
  } finally {
    await chromium.close();
    for (const server of Object.values(servers)) await server.close();
    fs.rmSync(peerFolder, { recursive: true, force: true });
  }
}

const USAGE = 'Usage: bench.mjs SITE PRINT_PROGRAM_TABLE [--rounds N] [--clicks N] [--slow-rounds N] [--presses N] ' +
  '[--lighthouse-runs N] [--no-lighthouse] [--compare OTHER_SITE] [--json OUT] [--docs]\n' +
  '       bench.mjs --read JSON [--docs]';
const options = parseArguments(process.argv.slice(2));
if (!options) {
  console.error(USAGE);
  process.exit(2);
}
const results = options.read ? JSON.parse(fs.readFileSync(options.read, 'utf8')) : await measure(options);
if (options.json) fs.writeFileSync(options.json, `${JSON.stringify(results, null, 2)}\n`);
report(results, options.docs);
