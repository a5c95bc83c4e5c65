#!/usr/bin/env node
// Opens the built site in real headless Chromium and Firefox, served from this machine's loopback,
// and drives it with real input events (the browsers' own mouse, keyboard and touch input, never a
// click in the page's JavaScript). Everything is checked on page screenshots in device pixels:
// the built-in picture exact at each device pixel ratio by the floor rule (device pixel X shows
// source pixel floor(X / ratio)), every source column and row on the screen, the controls where
// the window's table puts them where the form fits, an empty result area before the first press,
// each button's exact result, the keys (Space, Enter, Tab and Shift+Tab through the buttons and
// out), the first button focused at load without a ring, the title, and no console error. Then a
// failing handler (the test build's failure injection), the table of viewports from phones to a
// wide screen (the layout for each, axe-core, contrast, dark and forced colours), every zoom step
// at several ratios, and a reload with the network cut. Then a table of the ways the program
// cannot run, each of whose pages must give its reason in words; a new build deployed behind long
// cache lifetimes, running at the first reload, with the service worker keeping to the site's
// files; and the page through ./serve's server, which sends the build's compressed copies. It
// prints the figures of the run; they are reported, not held to.
//
// Usage: web_e2e.mjs SITE SITE_TEST PRINT_PROGRAM_TABLE PICTURE_BMP [--screenshot PNG]
//                    [--screenshots FOLDER] [--clicks N] [--browser chromium|firefox]
// PRINT_PROGRAM_TABLE prints the window's table as JSON (a .js one runs under this node). With
// --screenshot it saves the page in Chromium at ratio 1 after a click on the half turn;
// --screenshots saves each viewport of the table after its presses, light and dark. --clicks
// adds a run of N clicks in Chromium at ratio 2 (the test build) for the click figures, and
// checks that the memory does not grow over them.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const BROWSERS = { chromium: 'chromium', firefox: 'firefox-esr' };
// Room for the form at its size and the margins around it, made from the table once it is read.
const VIEWPORT = { width: 0, height: 0 };
const VIEWPORT_BEYOND_THE_FORM = { width: 18, height: 65 };
const DESKTOP = { layout: 'defined' };
const PUPPETEER_VERSION = JSON.parse(fs.readFileSync(path.join(HERE, 'package.json'), 'utf8'))
  .dependencies['puppeteer-core'];
const SCREENSHOT_AFTER = 'MirrorDiagonal';
const WAIT_MS = 10000;
// The most margin, in CSS px, that the page may leave above the form.
const MARGIN_MOST = 16;
const PICTURE_SHOWN = 'mirror-gray:picture-shown';
const RESULT_SHOWN = 'mirror-gray:result-shown';

// One full run per browser and device pixel ratio at the desktop's viewport: every button by
// keyboard and by mouse; `keys` adds the table of keys.
// Chromium fills the result area on its GPU (WebGL2, here SwiftShader's), and in one run as
// where WebGL2 is missing; headless Firefox offers no WebGL2.
const RUNS = [
  { browser: 'chromium', ratio: 1, keys: true },
  { browser: 'chromium', ratio: 1.25 },
  { browser: 'chromium', ratio: 1.5 },
  { browser: 'chromium', ratio: 1.5, webgl: false },
  { browser: 'chromium', ratio: 1.5, webgl: 'unlinkable' },
  { browser: 'chromium', ratio: 2 },
  { browser: 'firefox', ratio: 1, keys: true },
  { browser: 'firefox', ratio: 1.5 },
  { browser: 'firefox', ratio: 2 },
];

// The viewports the page is laid out for, each opened at its ratio and every button pressed by
// touch (or the mouse) there. `defined`: the form at its own size, centred in the width;
// `viewport`: laid out for the viewport, every control on the first screen, the pictures at
// least `scaleLeast` of their size. `dark` checks the dark scheme too where the browser can be
// put in it; `forced` forced colours.
const VIEWS = [
  { name: 'phone', width: 390, height: 844, ratio: 3, touch: true, layout: 'viewport', scaleLeast: 0.9, dark: true, forced: true },
  { name: 'small phone', width: 360, height: 640, ratio: 2, touch: true, layout: 'viewport', scaleLeast: 0.7 },
  { name: 'phone on its side', width: 844, height: 390, ratio: 2, touch: true, layout: 'viewport', scaleLeast: 0.9, dark: true },
  { name: 'narrowest phone', width: 320, height: 568, ratio: 2, touch: true, layout: 'viewport', scaleLeast: 0.6 },
  { name: 'desktop', width: 1280, height: 800, ratio: 1, touch: false, layout: 'defined', dark: true, forced: true },
  { name: 'wide screen', width: 2560, height: 1440, ratio: 1, touch: false, layout: 'defined' },
];

// Every zoom step from 50 to 300 % that each browser offers, at each of these device pixel
// ratios: the page sees the viewport divided by the zoom and the ratio multiplied by it.
const ZOOM_RATIOS = [1, 1.25, 1.5, 2];
const ZOOMS = {
  chromium: [0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3],
  firefox: [0.5, 0.67, 0.8, 0.9, 1, 1.1, 1.2, 1.33, 1.5, 1.7, 2, 2.4, 3],
};

// What a key does on a button of the form (by its place in the tab order; -1 the last): the
// button it presses, or where the focus goes: another button, or out of the form to what comes
// before or after it on the page (a button the test puts there), as on any page.
const KEYS = [
  { on: 0, key: 'Space', presses: 0 },
  { on: 1, key: 'Enter', presses: 1 },
  { on: 0, key: 'Tab', focus: 1 },
  { on: 2, key: 'Shift+Tab', focus: 1 },
  { on: -1, key: 'Tab', focus: 'after' },
  { on: 0, key: 'Shift+Tab', focus: 'before' },
];

// WCAG's least contrasts: of text, and of a control's border and the focus ring to what is
// next to them.
const TEXT_CONTRAST = 4.5;
const NON_TEXT_CONTRAST = 3;
const LEAST_TAP = 44;
const LEAST_CAPTION_PX = 16;

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// ---- what the page must show

function loadTable(printer) {
  const command = printer.endsWith('.js') ? [process.execPath, printer] : [printer];
  return JSON.parse(execFileSync(command[0], command.slice(1), { encoding: 'utf8' }));
}

// The picture and each transform of it, by the transforms' references, which the table's
// printer applies.
function loadExpected(printer, picturePath) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-expected-'));
  try {
    const size = JSON.parse(execFileSync('python3', [path.join(HERE, 'expected_pixels.py'),
      printer, picturePath, folder], { encoding: 'utf8' }));
    const images = {};
    for (const file of fs.readdirSync(folder)) {
      images[path.basename(file, '.rgb')] = { ...size, rgb: fs.readFileSync(path.join(folder, file)) };
    }
    return images;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// ---- screenshots

// The pixels of a PNG as the browsers write them: 8-bit RGB or RGBA, not interlaced.
function decodePng(png) {
  check(png.readUInt32BE(12) === 0x49484452, 'the screenshot is no PNG');
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const [depth, colourType, , , interlace] = png.subarray(24, 29);
  const channels = { 2: 3, 6: 4 }[colourType];
  check(depth === 8 && channels && interlace === 0, 'the screenshot is not an 8-bit RGB(A) PNG');
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    unfilter(row, previous, filter, channels);
    for (let x = 0; x < width; x++) row.copy(rgb, 3 * (y * width + x), x * channels, x * channels + 3);
    previous = row;
  }
  return { width, height, rgb };
}

// Undoes one of PNG's five row filters in place, given the row above.
function unfilter(row, above, filter, channels) {
  const left = (i) => (i >= channels ? row[i - channels] : 0);
  const upLeft = (i) => (i >= channels ? above[i - channels] : 0);
  switch (filter) {
    case 0: return;
    case 1: for (let i = 0; i < row.length; i++) row[i] += left(i); return;
    case 2: for (let i = 0; i < row.length; i++) row[i] += above[i]; return;
    case 3: for (let i = 0; i < row.length; i++) row[i] += (left(i) + above[i]) >> 1; return;
    case 4: for (let i = 0; i < row.length; i++) row[i] += paeth(left(i), above[i], upLeft(i)); return;
    default: throw new Failure(`the screenshot has a row with the unknown PNG filter ${filter}`);
  }
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

async function screen(page) {
  return decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
}

function pixelAt(image, x, y) {
  const at = 3 * (y * image.width + x);
  return [image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]];
}

// Where the screen differs from `image` scaled by `ratio` by the floor rule, in the canvas whose
// backing store of `canvas.width` x `canvas.height` device pixels has its top left corner at
// device pixel `canvas.x, canvas.y`; null where it does not. Device pixels whose source pixel is
// past the image's edge are not the image's.
function differenceAt(shot, canvas, image, ratio) {
  const width = Math.min(canvas.width, Math.ceil(image.width * ratio));
  const height = Math.min(canvas.height, Math.ceil(image.height * ratio));
  if (canvas.x < 0 || canvas.y < 0 || canvas.x + width > shot.width || canvas.y + height > shot.height) {
    return `the canvas's ${width} x ${height} device pixels at (${canvas.x}, ${canvas.y}) are off the screen`;
  }
  for (let y = 0; y < height; y++) {
    const sourceY = Math.floor(y / ratio);
    if (sourceY >= image.height) break;
    for (let x = 0; x < width; x++) {
      const sourceX = Math.floor(x / ratio);
      if (sourceX >= image.width) break;
      const source = 3 * (sourceY * image.width + sourceX);
      const shown = 3 * ((canvas.y + y) * shot.width + canvas.x + x);
      if (image.rgb[source] !== shot.rgb[shown] || image.rgb[source + 1] !== shot.rgb[shown + 1] ||
          image.rgb[source + 2] !== shot.rgb[shown + 2]) {
        const wanted = [...image.rgb.subarray(source, source + 3)];
        return `device pixel (${x}, ${y}) shows ${pixelAt(shot, canvas.x + x, canvas.y + y)} ` +
               `instead of ${wanted}`;
      }
    }
  }
  return null;
}

// ---- the page

// The page's layout in CSS pixels: each control's box and font size, the pictures' scale (1 at
// their own size) and which layout the page chose, each canvas's backing store (its size in
// device pixels) and name, the viewport and how far the page reaches.
async function layoutOf(page, table) {
  const names = ['Form1', table.picture.name, table.result.name, ...table.buttons.map((b) => b.name)];
  return page.evaluate((ids) => {
    const boxes = {};
    for (const id of ids) {
      const element = document.getElementById(id);
      if (!element) return { missing: id };
      const { left, top, width, height } = element.getBoundingClientRect();
      boxes[id] = { left, top, width, height, font: parseFloat(getComputedStyle(element).fontSize) };
      if (element instanceof HTMLCanvasElement) {
        boxes[id].backing = { width: element.width, height: element.height };
        boxes[id].role = element.getAttribute('role');
        boxes[id].label = element.getAttribute('aria-label');
      }
    }
    const root = document.documentElement;
    const form = document.getElementById('Form1');
    return { boxes, ratio: devicePixelRatio, scale: Number(form.dataset.scale), kind: form.dataset.layout,
             viewport: { width: root.clientWidth, height: root.clientHeight },
             reach: { width: root.scrollWidth, height: root.scrollHeight },
             title: document.title, focused: document.activeElement && document.activeElement.id,
             announced: document.getElementById('announcement')?.textContent };
  }, names);
}

// Where a canvas's backing store lies on the screen, in device pixels.
function canvasOnScreen(box, ratio) {
  return { x: Math.round(box.left * ratio), y: Math.round(box.top * ratio), ...box.backing };
}

async function waitForProgram(page) {
  await page.waitForFunction(() => document.documentElement.dataset.program !== 'starting',
    { timeout: WAIT_MS, polling: 20 });
  const state = await page.evaluate(() => document.documentElement.dataset.program);
  check(state === 'running', `the page says data-program="${state}" instead of "running"`);
}

async function marks(page, name) {
  return page.evaluate((mark) => performance.getEntriesByName(mark).map((entry) => entry.startTime), name);
}

// Installed in every page before its own scripts: counts the results drawn and the clicks, and
// keeps the times of the latest `capacity` of each in arrays made once, so that watching takes
// no memory that grows with the presses.
function watchPage(capacity, mark) {
  const watch = { results: 0, clicks: 0, resultTimes: new Float64Array(capacity),
                  clickTimes: new Float64Array(capacity) };
  window.mirrorGrayWatch = watch;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.name !== mark) continue;
      watch.resultTimes[watch.results % capacity] = entry.startTime;
      watch.results++;
    }
  }).observe({ type: 'mark' });
  window.addEventListener('click', (event) => {
    watch.clickTimes[watch.clicks % capacity] = event.timeStamp;
    watch.clicks++;
  }, true);
}

async function resultsDrawn(page) {
  return page.evaluate(() => window.mirrorGrayWatch.results);
}

// The handle that waiting returns is let go at once: the browser keeps what it points to until then.
async function waitForResults(page, count) {
  const handle = await page.waitForFunction((n) => window.mirrorGrayWatch.results >= n,
    { timeout: WAIT_MS, polling: 10 }, count);
  await handle.dispose();
}

// Click to result drawn, in ms, for the clicks from the `from`th on.
async function clickDelays(page, from) {
  return page.evaluate((first) => {
    const watch = window.mirrorGrayWatch;
    const delays = [];
    for (let i = first; i < Math.min(watch.clicks, watch.results); i++) {
      const at = i % watch.clickTimes.length;
      delays.push(watch.resultTimes[at] - watch.clickTimes[at]);
    }
    return delays;
  }, from);
}

// Screenshots until the area shows `image`, as a frame may come between the draw and the screen;
// returns the screenshot that shows it.
async function waitForImage(page, origin, image, ratio, what) {
  const deadline = Date.now() + 3000;
  for (;;) {
    const shot = await screen(page);
    const difference = differenceAt(shot, origin, image, ratio);
    if (difference === null) return shot;
    if (Date.now() > deadline) throw new Failure(`${what}: ${difference}`);
  }
}

function centre(box) {
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

// ---- a session: a served folder, a browser, a page with its console watched

// A static server of `folder` on the loopback. Its answers carry a Last-Modified and an ETag from
// the file's time and size, as nginx makes them, and a request whose validators still match gets a
// 304. `cacheFor` seconds lets the browser keep each answer without asking (revalidated always
// where it is not given); `missing` names a file answered with a 404 as if it were not there; and
// `headers` go with every answer.
function serve(folder, { cacheFor = null, missing = null, headers = {} } = {}) {
  const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json',
    '.css': 'text/css; charset=utf-8', '.png': 'image/png', '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon', '.bmp': 'image/bmp', '.txt': 'text/plain; charset=utf-8',
  };
  const root = path.resolve(folder);
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        path.basename(file) === missing) {
      response.writeHead(404).end();
      return;
    }
    const { mtime, size } = fs.statSync(file);
    const modified = new Date(Math.floor(mtime.getTime() / 1000) * 1000);
    const tag = `"${Math.floor(mtime.getTime() / 1000).toString(16)}-${size.toString(16)}"`;
    const since = Date.parse(request.headers['if-modified-since'] ?? '');
    const unchanged = request.headers['if-none-match'] !== undefined ?
      request.headers['if-none-match'].split(',').some((t) => t.trim() === tag) :
      modified.getTime() <= since;
    response.writeHead(unchanged ? 304 : 200, {
      'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': cacheFor === null ? 'no-cache' : `max-age=${cacheFor}`,
      'Last-Modified': modified.toUTCString(), ETag: tag, ...headers });
    if (unchanged) response.end();
    else fs.createReadStream(file).pipe(response);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => {
      for (const socket of sockets) socket.destroy();
      server.close(done);
    }),
  })));
}

// The browser's program as the shell finds it.
function onPath(program) {
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    const file = path.join(folder, program);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {
      // Not in this folder.
    }
  }
  throw new Failure(`${program} is not on the PATH; tools/setup.sh installs it`);
}

async function start(name, args, prefs) {
  const executablePath = onPath(BROWSERS[name]);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `mirror-gray-${name}-`));
  const options = { headless: true, executablePath, userDataDir: profile, protocolTimeout: 30000 };
  if (name === 'chromium') {
    options.args = ['--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', ...args];
    // Chromium's sandbox refuses to start as root; as any other user it stays on.
    if (process.getuid?.() === 0) options.args.push('--no-sandbox');
  } else {
    options.browser = 'firefox';
    options.extraPrefsFirefox = prefs;
  }
  const instance = await puppeteer.launch(options);
  return {
    instance,
    close: async () => {
      await instance.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A browser by name, at any device pixel ratio. Chromium emulates a ratio by scaling what it laid
// out in CSS pixels, which puts a canvas between device pixels where a screen of that ratio or a
// zoom would not; so each ratio is a Chromium of its own, started at that scale factor as on
// such a screen. Firefox sets the ratio of its page as a screen would; `dark` starts it in the
// dark scheme, which its driver cannot switch to. `args` go to Chromium's command line besides,
// `prefs` into Firefox's preferences.
function launch(name, { dark = false, args = [], prefs: more = {} } = {}) {
  const started = new Map();
  const prefs = { ...(dark ? { 'layout.css.prefers-color-scheme.content-override': 0 } : {}), ...more };
  const at = (ratio) => {
    const key = name === 'chromium' ? ratio : 'any';
    if (!started.has(key)) {
      // A small window: at the largest factors a default one is a surface its screenshots hang on.
      started.set(key, start(name, name === 'chromium'
        ? [`--force-device-scale-factor=${ratio}`, '--window-size=400,300', ...args] : [], prefs));
    }
    return started.get(key);
  };
  return {
    name,
    scheme: dark ? 'dark' : 'light',
    at,
    // The viewport as the browser takes it: Chromium keeps the ratio it was started at.
    viewport: (viewport) => (name === 'chromium' ? { ...viewport, deviceScaleFactor: 0 } : viewport),
    // Done with a ratio that no other run needs.
    release: async (ratio) => {
      const key = name === 'chromium' ? ratio : 'any';
      const browser = started.get(key);
      started.delete(key);
      if (browser) await (await browser).close();
    },
    close: async () => {
      for (const browser of started.values()) await (await browser).close();
      started.clear();
    },
  };
}

// A page in a context of its own (no cache, no service worker from another run), whose console
// errors and failed loads are collected, and whose results and clicks are counted.
async function openPage(browser, viewport, capacity = 64) {
  const { instance } = await browser.at(viewport.deviceScaleFactor ?? 1);
  const context = await instance.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) => errors.push(`failed to load ${request.url()}`));
  const requests = new Map();
  page.on('request', (request) => requests.set(request.url(), (requests.get(request.url()) ?? 0) + 1));
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`${response.status()} for ${response.url()}`);
  });
  await page.evaluateOnNewDocument(watchPage, capacity, RESULT_SHOWN);
  await setViewport(browser, page, viewport);
  return {
    page,
    errors,
    checkNoErrors: () => check(errors.length === 0, `the page reported errors: ${errors.join('; ')}`),
    // Each of the site's files, the icons too, fetched once by a visit (not counting what a
    // service worker fetches for itself).
    checkFetchedOnce: () => {
      const again = [...requests].filter(([, times]) => times > 1);
      check(again.length === 0, `fetched more than once: ${again.map(([url, times]) => `${url} ${times} times`).join(', ')}`);
    },
    close: () => context.close(),
  };
}

// A browser older than the driver needs does not know all that it sends to set a viewport.
class TooOld extends Error {}

async function setViewport(browser, page, viewport) {
  try {
    await page.setViewport(browser.viewport(viewport));
  } catch (error) {
    if (!/unknown command|not supported|UnsupportedOperation/i.test(error.message)) throw error;
    throw new TooOld(`${await page.browser().version()} is older than puppeteer-core ` +
                     `${PUPPETEER_VERSION} needs (${error.message.split('\n')[0]})`);
  }
}

// ---- the checks

// Where the form fits at its own size: the controls where the table puts them relative to the
// picture, each canvas from the device pixel nearest its corner, covering the picture's own
// size and at most one device pixel more, the form centred in the width.
function checkDefinedLayout(layout, table) {
  const picture = layout.boxes[table.picture.name];
  const [pictureLeft, pictureTop] = table.picture.bounds;
  // Layout rounds to fractions of a CSS pixel (1/64 in Chromium).
  const devicePixel = 1 / layout.ratio + 0.05;
  const near = (a, b, tolerance = 0.05) => Math.abs(a - b) <= tolerance;
  for (const control of [table.picture, table.result, ...table.buttons]) {
    const box = layout.boxes[control.name];
    const [left, top, width, height] = control.bounds;
    const isCanvas = box.backing !== undefined;
    // A canvas's corner, the picture's too, goes to the nearest device pixel.
    const shown = { left: box.left - picture.left, top: box.top - picture.top };
    const placed = near(shown.left, left - pictureLeft, devicePixel) && near(shown.top, top - pictureTop, devicePixel);
    const sized = isCanvas ? box.width >= width - 0.05 && box.width <= width + devicePixel &&
                             box.height >= height - 0.05 && box.height <= height + devicePixel
                           : near(box.width, width) && near(box.height, height);
    check(placed && sized, `${control.name} is ${box.width} x ${box.height} CSS px at ` +
      `${JSON.stringify(shown)} from ${table.picture.name}, not ${width} x ${height} at ` +
      `${JSON.stringify({ left: left - pictureLeft, top: top - pictureTop })}`);
  }
  const form = layout.boxes.Form1;
  const right = layout.viewport.width - form.left - form.width;
  check(form.top > 0 && form.top <= MARGIN_MOST && Math.abs(form.left - right) <= 2,
    `Form1 is at (${form.left}, ${form.top}), ${right} CSS px from the right: not centred at the top`);
  check(near(picture.left - form.left, pictureLeft, devicePixel) && near(picture.top - form.top, pictureTop, devicePixel),
    `${table.picture.name} is not at (${pictureLeft}, ${pictureTop}) in Form1`);
}

// Laid out for the viewport: every control on the first screen, none over another, the
// pictures at least `view.scaleLeast` of their size, the buttons big enough to tap, with
// captions big enough to read, and in the tab order as one reads them.
function checkViewportLayout(layout, table, view) {
  const { viewport, reach } = layout;
  check(reach.width <= viewport.width && reach.height <= viewport.height,
    `the page reaches ${reach.width} x ${reach.height} CSS px in a ${viewport.width} x ${viewport.height} viewport`);
  check(layout.scale >= view.scaleLeast, `the pictures are at ${layout.scale} of their size, not ${view.scaleLeast}`);
  const controls = [table.picture, table.result, ...table.buttons];
  const boxes = controls.map((control) => layout.boxes[control.name]);
  controls.forEach((control, i) => {
    const box = boxes[i];
    check(box.left >= 0 && box.top >= 0 && box.left + box.width <= viewport.width &&
          box.top + box.height <= viewport.height,
    `${control.name} at ${JSON.stringify(box)} is not all in the ${viewport.width} x ${viewport.height} viewport`);
    for (let j = 0; j < i; j++) {
      const other = boxes[j];
      check(box.left >= other.left + other.width || other.left >= box.left + box.width ||
            box.top >= other.top + other.height || other.top >= box.top + box.height,
      `${control.name} lies over ${controls[j].name}`);
    }
  });
  for (const control of [table.picture, table.result]) {
    const box = layout.boxes[control.name];
    check(box.width >= control.bounds[2] * layout.scale - 0.05 && box.height >= control.bounds[3] * layout.scale - 0.05,
      `${control.name} is ${box.width} x ${box.height} CSS px, less than its picture at ${layout.scale}`);
  }
  const buttons = table.buttons.map((button) => layout.boxes[button.name]);
  buttons.forEach((box, i) => {
    const name = table.buttons[i].name;
    check(box.width >= LEAST_TAP - 0.05 && box.height >= LEAST_TAP - 0.05 && box.font >= LEAST_CAPTION_PX,
      `${name} is ${box.width} x ${box.height} CSS px with a ${box.font} px caption`);
    if (i === 0) return;
    const before = buttons[i - 1];
    check(box.top > before.top + 0.5 || (Math.abs(box.top - before.top) <= 0.5 && box.left > before.left),
      `${name} comes before ${table.buttons[i - 1].name} as one reads them`);
  });
}

// Presses each button with `press` and checks its result on the screen, the picture beside it
// unchanged, and what a screen reader is told: the result's name and the announcement.
async function checkPresses(session, table, expected, geometry, press, order = table.buttons) {
  const { page } = session;
  for (const button of order) {
    const before = await resultsDrawn(page);
    await press(button);
    await waitForResults(page, before + 1);
    const shot = await waitForImage(page, geometry.result, expected[button.transform], geometry.ratio,
      `the result of ${button.name}`);
    const difference = differenceAt(shot, geometry.picture, expected.picture, geometry.ratio);
    check(difference === null, `the picture changed after ${button.name}: ${difference}`);
    const said = `Result: ${button.caption}`;
    await page.waitForFunction((id, text) => document.getElementById('announcement').textContent === text &&
      document.getElementById(id).getAttribute('aria-label') === text,
    { timeout: WAIT_MS, polling: 10 }, table.result.name, said).catch(async () => {
      const layout = await layoutOf(page, table);
      throw new Failure(`after ${button.name} the result is named "${layout.boxes[table.result.name].label}" ` +
                        `and "${layout.announced}" is announced, not "${said}"`);
    });
  }
}

// `canvas`'s backing store holds `image` at `ratio`, rounded up, so that by the floor rule every
// source column and row is on the screen where the ratio is 1 or more. (Below 1 the rule must
// skip some: there are fewer device pixels than source pixels.)
function checkCovers(canvas, image, ratio, what) {
  const least = (length) => Math.ceil(length * ratio - 1e-4);
  const columns = Math.floor((canvas.width - 1) / ratio) + 1;
  const rows = Math.floor((canvas.height - 1) / ratio) + 1;
  check(canvas.width >= least(image.width) && canvas.height >= least(image.height) &&
        (ratio < 1 || (columns >= image.width && rows >= image.height)),
  `${what}: ${canvas.width} x ${canvas.height} device pixels at ${ratio} show ${columns} x ${rows} ` +
  `of its ${image.width} x ${image.height} pixels`);
}

// Where the page's canvases are on the screen and at which ratio, from its layout.
function geometryOf(layout, table) {
  return {
    ratio: layout.ratio * layout.scale,
    picture: canvasOnScreen(layout.boxes[table.picture.name], layout.ratio),
    result: canvasOnScreen(layout.boxes[table.result.name], layout.ratio),
    layout,
    formScale: layout.scale,
  };
}

// The layout that `view` asks for, or (where it names none) the one the page chose.
function checkLayout(layout, table, view) {
  check(!layout.missing, `the page has no #${layout.missing}`);
  check(layout.scale > 0 && layout.scale <= 1, `#Form1 has no data-scale in (0, 1]: ${layout.scale}`);
  const kind = view.layout ?? layout.kind;
  check(layout.kind === kind, `the page is laid out "${layout.kind}", not "${kind}"`);
  if (kind === 'defined') checkDefinedLayout(layout, table);
  else checkViewportLayout(layout, table, { scaleLeast: 0, ...view });
}

// Opens the page and checks it before any press; returns where its areas are on the screen.
async function openProgram(session, url, table, expected, view = DESKTOP) {
  const { page } = session;
  await page.goto(url, { waitUntil: 'load' });
  await waitForProgram(page);
  await page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0,
    { timeout: WAIT_MS, polling: 10 }, PICTURE_SHOWN);
  const layout = await layoutOf(page, table);
  checkLayout(layout, table, view);
  const geometry = geometryOf(layout, table);
  checkCovers(geometry.picture, expected.picture, geometry.ratio, table.picture.name);
  checkCovers(geometry.result, expected.picture, geometry.ratio, table.result.name);
  const names = [table.picture.name, table.result.name].map((name) => layout.boxes[name]);
  check(names.every((box) => box.role === 'img') && names[0].label === 'Picture' && names[1].label === 'No picture',
    `the canvases are named ${names.map((box) => `${box.role} "${box.label}"`).join(' and ')}`);
  const shot = await waitForImage(page, geometry.picture, expected.picture, geometry.ratio, 'the picture');
  // Inside the form's corner is the form's own colour.
  const form = layout.boxes.Form1;
  const colour = pixelAt(shot, Math.round((form.left + 2) * layout.ratio), Math.round((form.top + 2) * layout.ratio));
  const blank = { width: table.result.bounds[2], height: table.result.bounds[3],
                  rgb: Buffer.alloc(table.result.bounds[2] * table.result.bounds[3] * 3)
                    .map((_, i) => colour[i % 3]) };
  const difference = differenceAt(shot, geometry.result, blank, geometry.ratio);
  check(difference === null, `before any press the result area should be the form's colour: ${difference}`);
  return geometry;
}

// From the table, relative to where the picture is, where the form is at its own size: a
// misplaced button is missed. Laid out for the viewport, where the page put it.
function buttonCentre(geometry, table, button) {
  if (geometry.layout.kind !== 'defined') return centre(geometry.layout.boxes[button.name]);
  const picture = geometry.layout.boxes[table.picture.name];
  const [left, top, width, height] = button.bounds;
  return { x: picture.left + left - table.picture.bounds[0] + width / 2,
           y: picture.top + top - table.picture.bounds[1] + height / 2 };
}

// The focused element's id, whether it is in the form, and its focus ring: the outline's style,
// width and colour, and the colour of the form around it.
async function focusOf(page) {
  return page.evaluate(() => {
    const focused = document.activeElement;
    const form = document.getElementById('Form1');
    const style = getComputedStyle(focused);
    return { id: focused.id, inForm: form.contains(focused), outline: style.outlineStyle,
             width: parseFloat(style.outlineWidth), colour: style.outlineColor,
             around: getComputedStyle(form).backgroundColor };
  });
}

function checkRing(focus, shown, what) {
  const visible = focus.outline !== 'none' && focus.width > 0;
  check(visible === shown, `${what}: the focus ring on ${focus.id} is ${visible ? 'shown' : 'not shown'}`);
  if (!shown) return;
  const contrast = contrastOf(focus.colour, focus.around);
  // Two CSS pixels, which a browser may snap to whole device pixels.
  check(focus.width >= 1.5 && contrast >= NON_TEXT_CONTRAST,
    `${what}: the focus ring is ${focus.width} px wide with a contrast of ${contrast.toFixed(2)}`);
}

async function pressKey(page, key) {
  const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(name === 'Space' ? ' ' : name);
  if (modifier) await page.keyboard.up(modifier);
}

// The table of keys, each from its button, which the test focuses without a key of its own.
async function checkKeys(session, table, expected, geometry) {
  const { page } = session;
  await page.evaluate(() => {
    for (const [where, at] of [['before', 'prepend'], ['after', 'append']]) {
      const button = document.createElement('button');
      button.id = where;
      button.textContent = `${where} the program`;
      document.body[at](button);
    }
  });
  for (const row of KEYS) {
    const from = table.buttons.at(row.on);
    await page.evaluate((id) => document.getElementById(id).focus(), from.name);
    const what = `${row.key} on ${from.name}`;
    if (row.presses !== undefined) {
      const button = table.buttons[row.presses];
      check(button === from, `the table of keys presses ${button.name} from ${from.name}`);
      await checkPresses(session, table, expected, geometry, () => pressKey(page, row.key), [button]);
      continue;
    }
    await pressKey(page, row.key);
    const focus = await focusOf(page);
    const wanted = typeof row.focus === 'string' ? row.focus : table.buttons[row.focus].name;
    check(focus.id === wanted, `${what} moved the focus to "${focus.id}", not ${wanted}`);
    if (focus.inForm) checkRing(focus, true, what);
  }
  await page.evaluate(() => ['before', 'after'].forEach((id) => document.getElementById(id).remove()));
}

// A double click on a button, and Ctrl+A on the page, select none of the captions.
async function checkNothingSelected(page, table, geometry) {
  const button = table.buttons.at(-1);
  const point = buttonCentre(geometry, table, button);
  const results = await resultsDrawn(page);
  await page.mouse.click(point.x, point.y, { count: 2 });
  await waitForResults(page, results + 2);
  const afterDoubleClick = await page.evaluate(() => getSelection().toString());
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  const afterSelectAll = await page.evaluate(() => getSelection().toString());
  for (const [what, selected] of [['a double click', afterDoubleClick], ['Ctrl+A', afterSelectAll]]) {
    const captions = table.buttons.filter((b) => selected.includes(b.caption)).map((b) => b.caption);
    check(captions.length === 0, `${what} selected ${captions.join(', ')}`);
  }
  await page.evaluate(() => getSelection().removeAllRanges());
}

// How the canvas `id` is filled: on the GPU (WebGL2) or in 2D. Asked only of a canvas that has
// been drawn, as the question gives one without a context a WebGL2 one.
async function drawingOf(page, id) {
  return page.evaluate((canvas) => (document.getElementById(canvas).getContext('webgl2') ? 'WebGL2' : '2D'), id);
}

// The result area, which every press draws, fills its device pixels on the GPU in Chromium (the
// picture beside it is drawn once, in 2D, at start-up).
async function checkResultDrawing(page, run, table, figures) {
  const drawing = await drawingOf(page, table.result.name);
  figures.push(`${run.name}: results drawn in ${drawing}`);
  if (run.browser !== 'chromium') return;
  const wanted = run.webgl === undefined ? 'WebGL2' : '2D';
  check(drawing === wanted, `${table.result.name} is drawn in ${drawing}, not ${wanted}`);
}

async function desktopRun(browser, run, server, table, expected, figures, screenshotPath) {
  const session = await openPage(browser, { ...VIEWPORT, deviceScaleFactor: run.ratio });
  try {
    const { page } = session;
    if (run.webgl === false) {
      await page.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...options) {
          return type === 'webgl2' ? null : getContext.call(this, type, ...options);
        };
      });
    }
    // A GPU whose driver cannot link the picture's shader, which must leave the page in 2D.
    if (run.webgl === 'unlinkable') {
      await page.evaluateOnNewDocument(() => {
        const parameter = WebGL2RenderingContext.prototype.getProgramParameter;
        WebGL2RenderingContext.prototype.getProgramParameter = function (program, name) {
          return name === this.LINK_STATUS ? false : parameter.call(this, program, name);
        };
      });
    }
    const geometry = await openProgram(session, server.url, table, expected);
    const shownAt = (await marks(page, PICTURE_SHOWN))[0];
    figures.push(`${run.name}: picture drawn ${shownAt.toFixed(0)} ms after navigation`);
    check(geometry.formScale === 1, `the form is scaled by ${geometry.formScale} where it fits`);
    check(geometry.layout.title === table.caption,
      `the title is "${geometry.layout.title}", not "${table.caption}"`);
    const atLoad = await focusOf(page);
    check(atLoad.id === table.buttons[0].name,
      `at load the focus is on "${atLoad.id}", not ${table.buttons[0].name}`);
    checkRing(atLoad, false, 'at load');

    // The keyboard first, while the focus is where the page put it: Space and Enter in turn on
    // each button, Tab to the next; the ring shows from the first key on.
    let index = 0;
    await checkPresses(session, table, expected, geometry, async (button) => {
      if (index > 0) {
        await page.keyboard.press('Tab');
        const focused = await focusOf(page);
        check(focused.id === button.name, `Tab moved the focus to "${focused.id}", not ${button.name}`);
      }
      await page.keyboard.press(index++ % 2 === 0 ? ' ' : 'Enter');
      checkRing(await focusOf(page), true, `after a key on ${button.name}`);
    });
    if (run.keys) {
      await checkKeys(session, table, expected, geometry);
      await checkNothingSelected(page, table, geometry);
    }
    const clicks = await page.evaluate(() => window.mirrorGrayWatch.clicks);
    await checkPresses(session, table, expected, geometry, async (button) => {
      const point = buttonCentre(geometry, table, button);
      await page.mouse.click(point.x, point.y);
      if (screenshotPath && button.transform === SCREENSHOT_AFTER) {
        await saveScreenshot(page, geometry, expected[button.transform], screenshotPath);
      }
    });
    const delays = await clickDelays(page, clicks);
    figures.push(`${run.name}: click to result drawn ${delays.map((ms) => ms.toFixed(1)).join(', ')} ms`);
    await checkResultDrawing(page, run, table, figures);
    session.checkNoErrors();
    session.checkFetchedOnce();
  } finally {
    await session.close();
  }
}

// The form with the page's margin around it, once the result is on the screen.
async function saveScreenshot(page, geometry, result, file) {
  await waitForImage(page, geometry.result, result, geometry.ratio, 'the result to save');
  const form = geometry.layout.boxes.Form1;
  await page.screenshot({ path: file, type: 'png', clip: { x: 0, y: 0,
    width: 2 * form.left + form.width, height: 2 * form.top + form.height } });
}

// A handler that fails: its message in the page's dialog, OK closes it, and the next press works.
async function failureRun(browser, server, table, expected) {
  const session = await openPage(browser, { ...VIEWPORT, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    const geometry = await openProgram(session, server.url, table, expected);
    const [first, second] = table.buttons;
    check(await page.evaluate(() => typeof window.mirrorGrayTest?.failAllocation === 'function'),
      'the test build has no mirrorGrayTest.failAllocation');
    await page.evaluate(() => window.mirrorGrayTest.failAllocation(1));
    const point = buttonCentre(geometry, table, first);
    await page.mouse.click(point.x, point.y);
    await page.waitForFunction(() => document.getElementById('message')?.open,
      { timeout: WAIT_MS, polling: 10 });
    const message = await page.evaluate(() => {
      const text = document.getElementById('message-text').textContent;
      const ok = document.getElementById('message-ok').getBoundingClientRect();
      return { text, ok: { left: ok.left, top: ok.top, width: ok.width, height: ok.height } };
    });
    check(/^Not enough memory/.test(message.text), `the dialog says "${message.text}"`);
    check(message.ok.width > 0 && message.ok.height > 0, 'the dialog shows no OK button');
    await page.evaluate(() => window.mirrorGrayTest.failAllocation(0));
    const ok = centre(message.ok);
    await page.mouse.click(ok.x, ok.y);
    await page.waitForFunction(() => !document.getElementById('message').open,
      { timeout: WAIT_MS, polling: 10 });
    const back = await focusOf(page);
    check(back.id === first.name, `after the dialog the focus is on "${back.id}", not ${first.name}`);
    await checkPresses(session, table, expected, geometry, async (button) => {
      const next = buttonCentre(geometry, table, button);
      await page.mouse.click(next.x, next.y);
    }, [second]);
    // The page reports the failure in its dialog; nothing else may complain.
    session.checkNoErrors();
  } finally {
    await session.close();
  }
}

// ---- accessibility

const AXE_SOURCE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'];

// axe-core's WCAG 2.2 A and AA rules on the page as it is; each violation as one line.
async function checkAxe(page, what) {
  const violations = await page.evaluate(async (source, tags) => {
    if (!window.axe) (0, eval)(source);
    const results = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return results.violations.map((rule) =>
      `${rule.id} (${rule.help}) at ${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  }, AXE_SOURCE, AXE_TAGS);
  check(violations.length === 0, `axe-core ${what}: ${violations.join('; ')}`);
}

// WCAG's contrast of two CSS colours given as rgb() or rgba().
function contrastOf(one, two) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map(Number).map((value) => {
      const c = value / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(one), luminance(two)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

// Each button's border against the button and the form around it. (axe-core checks the text.)
async function checkBorders(page, table, what) {
  const looks = await page.evaluate((ids) => ids.map((id) => {
    const style = getComputedStyle(document.getElementById(id));
    return { id, border: style.borderTopColor, width: parseFloat(style.borderTopWidth), face: style.backgroundColor,
             around: getComputedStyle(document.getElementById('Form1')).backgroundColor };
  }), table.buttons.map((button) => button.name));
  for (const look of looks) {
    const least = Math.min(contrastOf(look.border, look.face), contrastOf(look.border, look.around));
    check(look.width >= 1 && least >= NON_TEXT_CONTRAST,
      `${what}: ${look.id}'s border ${look.border} has a contrast of ${least.toFixed(2)} with ${look.face} and ${look.around}`);
  }
}

// In forced colours every colour of the form and its buttons is one of the system's.
async function checkForcedColours(page, table) {
  const looks = await page.evaluate((ids) => {
    const probe = document.createElement('div');
    document.body.appendChild(probe);
    const system = ['Canvas', 'CanvasText', 'ButtonFace', 'ButtonText', 'ButtonBorder', 'Highlight',
                    'HighlightText', 'GrayText', 'Field', 'FieldText', 'LinkText'].map((name) => {
      probe.style.color = name;
      return getComputedStyle(probe).color;
    });
    probe.remove();
    const colours = ['Form1', ...ids].flatMap((id) => {
      const style = getComputedStyle(document.getElementById(id));
      return [style.color, style.backgroundColor, style.borderTopColor].map((colour) => ({ id, colour }));
    });
    return colours.filter(({ colour }) => !system.includes(colour) && colour !== 'rgba(0, 0, 0, 0)');
  }, table.buttons.map((button) => button.name));
  check(looks.length === 0, `in forced colours: ${looks.map(({ id, colour }) => `${id} ${colour}`).join(', ')} ` +
    'not of the system');
}

// Chromium emulates a colour scheme and forced colours for as long as the session that asked
// stays (the driver knows only the first, so it is told directly); Firefox's driver cannot, and
// there this is null.
async function mediaOf(browser, page) {
  if (browser.name !== 'chromium') return null;
  const client = await page.createCDPSession();
  return {
    emulate: (features) => client.send('Emulation.setEmulatedMedia', { features }),
    close: () => client.detach(),
  };
}

// ---- the viewports

// Tab from the first button shows the ring on the second.
async function checkRingByKeyboard(page, table, what) {
  await page.evaluate((id) => document.getElementById(id).focus(), table.buttons[0].name);
  await page.keyboard.press('Tab');
  checkRing(await focusOf(page), true, what);
}

// One viewport of the table: laid out as it asks, every button pressed by touch or mouse,
// axe-core and the contrasts in the light scheme and the dark before and after the presses.
async function viewRun(browser, name, view, server, table, expected, screenshots) {
  const session = await openPage(browser, { width: view.width, height: view.height,
    deviceScaleFactor: view.ratio, isMobile: view.touch, hasTouch: view.touch });
  try {
    const { page } = session;
    const geometry = await openProgram(session, server.url, table, expected, view);
    const what = `${name} at ${view.width} x ${view.height} in the ${browser.scheme} scheme`;
    check(await page.evaluate((scheme) => matchMedia(`(prefers-color-scheme: ${scheme})`).matches, browser.scheme),
      `${what}: the page is not in that scheme`);
    await checkAxe(page, `${what} before a press`);
    await checkPresses(session, table, expected, geometry, async (button) => {
      const point = buttonCentre(geometry, table, button);
      if (view.touch) await page.touchscreen.tap(point.x, point.y);
      else await page.mouse.click(point.x, point.y);
    });
    await checkAxe(page, `${what} after a press`);
    await checkBorders(page, table, what);
    await checkRingByKeyboard(page, table, what);
    const schemes = [browser.scheme];
    const media = await mediaOf(browser, page);
    if (media && view.dark) {
      schemes.push('dark');
      await media.emulate([{ name: 'prefers-color-scheme', value: 'dark' }]);
      check(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), 'no dark scheme');
      await checkAxe(page, `${what} in the dark scheme`);
      await checkBorders(page, table, `${what} in the dark scheme`);
      await checkRingByKeyboard(page, table, `${what} in the dark scheme`);
      const last = table.buttons.at(-1);
      await waitForImage(page, geometry.result, expected[last.transform], geometry.ratio, `${what} in the dark scheme`);
      if (screenshots) await page.screenshot({ path: path.join(screenshots, `${name}-${view.name}-dark.png`) });
      await media.emulate([]);
    }
    if (media && view.forced) {
      schemes.push('forced colours');
      await media.emulate([{ name: 'forced-colors', value: 'active' }]);
      check(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), 'no forced colours');
      await checkForcedColours(page, table);
      await media.emulate([]);
    }
    await media?.close();
    if (screenshots) await page.screenshot({ path: path.join(screenshots, `${name}-${view.name}-${browser.scheme}.png`) });
    session.checkNoErrors();
    const button = geometry.layout.boxes[table.buttons[0].name];
    const picture = geometry.layout.boxes[table.picture.name];
    return `${what} at ${view.ratio} (${schemes.join(', ')}): ${geometry.layout.kind} layout, pictures at ` +
           `${geometry.formScale.toFixed(3)} (${picture.width.toFixed(1)} x ${picture.height.toFixed(1)} CSS px), ` +
           `buttons ${button.width.toFixed(0)} x ${button.height.toFixed(0)} CSS px with ${button.font} px captions`;
  } finally {
    await session.close();
  }
}

// Every zoom step at every ratio, after one press: every source pixel of both pictures on the
// screen by the floor rule, whichever layout the zoomed viewport gets. A zoom divides the
// viewport and multiplies the ratio: Firefox takes each in one page, Chromium a page at each
// scale factor, a few at a time.
async function zoomRun(browser, server, table, expected) {
  const steps = ZOOM_RATIOS.flatMap((ratio) => ZOOMS[browser.name].map((zoom) => ({ ratio, zoom })));
  const button = table.buttons.find((b) => b.transform === SCREENSHOT_AFTER);
  const viewportAt = ({ ratio, zoom }) => ({ width: Math.round(VIEWPORT.width / zoom),
    height: Math.round(VIEWPORT.height / zoom), deviceScaleFactor: ratio * zoom });
  const what = ({ ratio, zoom }) => `${browser.name} at ${Math.round(zoom * 100)} % and ratio ${ratio}`;
  const pressed = async (viewport) => {
    const session = await openPage(browser, viewport);
    const geometry = await openProgram(session, server.url, table, expected, { layout: null });
    await checkPresses(session, table, expected, geometry, async () => {
      const point = buttonCentre(geometry, table, button);
      await session.page.mouse.click(point.x, point.y);
    }, [button]);
    return session;
  };
  if (browser.name === 'chromium') {
    const kept = new Set([...RUNS.map((run) => run.ratio), ...VIEWS.map((view) => view.ratio)]);
    const byFactor = new Map();
    for (const step of steps) {
      const factor = viewportAt(step).deviceScaleFactor;
      byFactor.set(factor, [...(byFactor.get(factor) ?? []), step]);
    }
    await inTurns([...byFactor], 3, async ([factor, group]) => {
      for (const step of group) {
        const session = await pressed(viewportAt(step));
        try {
          await waitForBoth(session.page, table, expected.picture, expected[button.transform], what(step));
          session.checkNoErrors();
        } finally {
          await session.close();
        }
      }
      if (!kept.has(factor)) await browser.release(factor);
    });
  } else {
    const session = await pressed({ ...VIEWPORT, deviceScaleFactor: 1 });
    try {
      for (const step of steps) {
        await setViewport(browser, session.page, viewportAt(step));
        await waitForBoth(session.page, table, expected.picture, expected[button.transform], what(step));
      }
      session.checkNoErrors();
    } finally {
      await session.close();
    }
  }
  return `${browser.name}: every source pixel shown at ${steps.length} zoom steps and ratios ` +
         `(${ZOOMS[browser.name].map((zoom) => `${Math.round(zoom * 100)}`).join(', ')} % at ${ZOOM_RATIOS.join(', ')})`;
}

// Runs `task` on each of `items`, `width` at a time.
async function inTurns(items, width, task) {
  let next = 0;
  const worker = async () => {
    while (next < items.length) await task(items[next++]);
  };
  await Promise.all(Array.from({ length: width }, worker));
}

// Both pictures whole and exact on one screenshot, as soon as the page has laid itself out again.
async function waitForBoth(page, table, picture, result, what) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const layout = await layoutOf(page, table);
    const geometry = geometryOf(layout, table);
    let problem = null;
    try {
      checkCovers(geometry.picture, picture, geometry.ratio, table.picture.name);
      checkCovers(geometry.result, result, geometry.ratio, table.result.name);
      const shot = await screen(page);
      problem = differenceAt(shot, geometry.picture, picture, geometry.ratio) ??
                differenceAt(shot, geometry.result, result, geometry.ratio);
    } catch (error) {
      if (!(error instanceof Failure)) throw error;
      problem = error.message;
    }
    if (problem === null) return;
    if (Date.now() > deadline) throw new Failure(`${what}: ${problem}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// After one visit the program opens with the network cut: the server is gone as well.
async function offlineRun(browser, folder, table, expected) {
  const server = await serve(folder);
  const session = await openPage(browser, { ...VIEWPORT, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    await openProgram(session, server.url, table, expected);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    // A worker that does not claim the page it was installed from controls the next load.
    if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) {
      await page.reload({ waitUntil: 'load' });
      await waitForProgram(page);
    }
    session.checkNoErrors();
    await server.close();
    await page.setOfflineMode(true);
    const geometry = await openProgram(session, server.url, table, expected);
    const first = table.buttons[0];
    await checkPresses(session, table, expected, geometry, async (button) => {
      const point = buttonCentre(geometry, table, button);
      await page.mouse.click(point.x, point.y);
    }, [first]);
    session.checkNoErrors();
  } finally {
    await session.close();
    await server.close();
  }
}

// The test build's measures of memory: the WebAssembly memory's size, and where the page has it,
// what malloc has in use within it.
const MEMORY_MEASURES = { memoryBytes: 'WebAssembly memory', heapBytes: 'malloc in use' };

async function measureMemory(page) {
  return page.evaluate((names) => Object.fromEntries(names.map((name) =>
    [name, window.mirrorGrayTest?.[name]?.() ?? null])), Object.keys(MEMORY_MEASURES));
}

// The JavaScript heap after a full collection, and the page's DOM nodes, as Chromium counts them.
async function measurePage(page) {
  const client = await page.createCDPSession();
  try {
    await client.send('HeapProfiler.collectGarbage');
    const { usedSize } = await client.send('Runtime.getHeapUsage');
    const { nodes } = await client.send('Memory.getDOMCounters');
    return { jsHeap: usedSize, nodes };
  } finally {
    await client.detach();
  }
}

// How much the JavaScript heap after collection may differ between the middle and the end of
// the presses with nothing kept between: what the engine holds of its own (compiled code, type
// feedback) goes up and down by tens of KB over thousands of presses before it settles.
const JS_HEAP_NOISE = 64 * 1024;

// Many presses in a row: how long each takes to draw, and that the memory does not grow once
// every button has been pressed twice (their pixel memory is reused from then on): the
// WebAssembly memory and what malloc has, the JavaScript heap after collection, the DOM nodes.
async function clicksRun(browser, server, table, expected, count, figures) {
  const session = await openPage(browser, { ...VIEWPORT, deviceScaleFactor: 2 }, count);
  try {
    const { page } = session;
    const geometry = await openProgram(session, server.url, table, expected);
    const settled = Math.min(count, 2 * table.buttons.length);
    let before = null;
    let pageBefore = null;
    for (let i = 0; i < count; i++) {
      const button = table.buttons[i % table.buttons.length];
      const point = buttonCentre(geometry, table, button);
      await page.mouse.click(point.x, point.y);
      await waitForResults(page, i + 1);
      if (i === settled - 1) before = await measureMemory(page);
      if (i === Math.max(1, Math.floor(count / 2)) - 1) pageBefore = { ...await measurePage(page), at: i + 1 };
    }
    const after = await measureMemory(page);
    const pageAfter = await measurePage(page);
    const last = table.buttons[(count - 1) % table.buttons.length];
    await waitForImage(page, geometry.result, expected[last.transform], geometry.ratio, `click ${count}`);
    const delays = (await clickDelays(page, 0)).sort((a, b) => a - b);
    const at = (q) => delays[Math.min(delays.length - 1, Math.floor(q * delays.length))].toFixed(1);
    figures.push(`${count} clicks at ratio 2: click to result drawn median ${at(0.5)} ms, ` +
                 `90th percentile ${at(0.9)} ms, most ${at(1)} ms`);
    for (const [name, what] of Object.entries(MEMORY_MEASURES)) {
      if (before[name] === null) {
        figures.push(`${what}: not measured (the test build has no mirrorGrayTest.${name})`);
        continue;
      }
      figures.push(`${what}: ${before[name]} bytes after ${settled} clicks, ${after[name]} after ${count}`);
      check(after[name] <= before[name], `${what} grew from ${before[name]} to ${after[name]} bytes`);
    }
    figures.push(`JavaScript heap after collection: ${pageBefore.jsHeap} bytes after ${pageBefore.at} clicks, ` +
                 `${pageAfter.jsHeap} after ${count}; DOM nodes ${pageBefore.nodes}, then ${pageAfter.nodes}`);
    const marksLeft = await page.evaluate(() => performance.getEntriesByType('mark').length);
    check(marksLeft <= 2, `${marksLeft} performance marks are kept after ${count} clicks`);
    check(pageAfter.jsHeap <= pageBefore.jsHeap + JS_HEAP_NOISE,
      `the JavaScript heap grew from ${pageBefore.jsHeap} to ${pageAfter.jsHeap} bytes`);
    check(pageAfter.nodes <= pageBefore.nodes, `the DOM nodes grew from ${pageBefore.nodes} to ${pageAfter.nodes}`);
    session.checkNoErrors();
  } finally {
    await session.close();
  }
}

function siteSize(folder) {
  let raw = 0;
  let gzipped = 0;
  let sent = 0;
  for (const entry of fs.readdirSync(folder, { recursive: true })) {
    const file = path.join(folder, entry);
    if (!fs.statSync(file).isFile() || /\.(gz|br)$/.test(entry)) continue;
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
    sent += fs.existsSync(`${file}.br`) ? fs.statSync(`${file}.br`).size : bytes.length;
  }
  const kib = (bytes) => (bytes / 1024).toFixed(1);
  return `site: ${kib(raw)} KiB, ${kib(gzipped)} KiB gzipped file by file, ${kib(sent)} KiB as ` +
         'sent to a browser that takes the .br copies';
}

// ---- when the program cannot run

// Each way the program can be kept from running, and the words that give its reason on the page:
// a browser launched with WebAssembly or its SIMD off, a server that lacks one of the site's files
// or sends a policy of its own, the page opened as a file. `browsers` names the browsers that can
// be put in the case, each with its launch (both in their usual one where it is not given); one
// whose entry says `runs` runs the program in that case instead.
const FAILURES = [
  { name: 'no WebAssembly', says: /needs WebAssembly, which this browser does not offer/,
    browsers: { chromium: { args: ['--js-flags=--jitless'] },
                firefox: { prefs: { 'javascript.options.wasm': false } } } },
  // V8 has WebAssembly SIMD only on processors with SSE4.1; Firefox has no switch for it.
  { name: 'WebAssembly without SIMD', says: /needs WebAssembly SIMD, which this browser does not offer/,
    browsers: { chromium: { args: ['--js-flags=--no-enable-sse4-1'] } } },
  { name: 'the module missing', server: { missing: 'mirror-gray.wasm' },
    says: /could not load its file mirror-gray\.wasm: the server answered HTTP 404 Not Found/ },
  { name: "the module's script missing", server: { missing: 'mirror-gray.js' },
    says: /could not load its file mirror-gray\.js: the server answered HTTP 404 Not Found/ },
  { name: "a server's policy without WebAssembly",
    server: { headers: { 'Content-Security-Policy': "default-src 'self'" } },
    says: /Content-Security-Policy that refuses WebAssembly.*must allow 'wasm-unsafe-eval'/ },
  // No script of the page runs: the notice shows by the style sheet alone, once a load would be over.
  { name: "the page's own script missing", server: { missing: 'start.js' }, started: false,
    says: /could not start: its script start\.js did not load/ },
  // Firefox lets a page opened as a file load the files beside it.
  { name: 'the page opened as a file', file: true,
    says: /Opened as a file.*serve its folder from a web server.*\.\/serve.*any static web server/,
    browsers: { chromium: {}, firefox: { runs: true } } },
];

// The page of a program that cannot run: its reason and no other's, in words on the screen.
async function checkFailureShown(page, failure) {
  const started = failure.started ?? true;
  if (started) {
    await page.waitForFunction(() => document.documentElement.dataset.program !== 'starting',
      { timeout: WAIT_MS, polling: 20 });
  } else {
    await page.waitForFunction(
      () => getComputedStyle(document.getElementById('not-started')).visibility === 'visible',
      { timeout: 2 * WAIT_MS, polling: 100 });
  }
  const { state, text } = await page.evaluate(() => ({
    state: document.documentElement.dataset.program, text: document.body.innerText.trim() }));
  const failed = started ? 'failed' : 'starting';
  check(state === failed, `${failure.name}: the page says data-program="${state}", not "${failed}"`);
  check(failure.says.test(text), `${failure.name}: the page says "${text}"`);
  const others = FAILURES.filter((other) => other !== failure && other.says.test(text));
  check(others.length === 0,
    `${failure.name}: the page gives the reason of ${others.map((o) => o.name).join(', ')}: "${text}"`);
  const shot = await screen(page);
  const background = pixelAt(shot, 0, 0).join();
  let inked = 0;
  for (let y = 0; y < shot.height; y += 2) {
    for (let x = 0; x < shot.width; x += 2) inked += pixelAt(shot, x, y).join() !== background;
  }
  check(inked > 100, `${failure.name}: the screen is blank`);
}

async function failuresRun(name, browser, folder) {
  for (const failure of FAILURES) {
    const how = failure.browsers ? failure.browsers[name] : {};
    if (!how) continue;
    const launched = how.args || how.prefs ? launch(name, how) : null;
    const server = failure.file ? null : await serve(folder, failure.server);
    const session = await openPage(launched ?? browser, { ...VIEWPORT, deviceScaleFactor: 1 });
    try {
      const url = server ? server.url : pathToFileURL(path.join(folder, 'index.html')).href;
      await session.page.goto(url, { waitUntil: 'load' });
      if (how.runs) await waitForProgram(session.page);
      else await checkFailureShown(session.page, failure);
    } finally {
      await session.close();
      await server?.close();
      await launched?.close();
    }
  }
}

// ---- a new build, and the service worker's reach

const YEAR_S = 365 * 24 * 3600;
const DAY_MS = 24 * 3600 * 1000;

// The build that a site's service worker is named for.
function buildOf(site) {
  const worker = fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8');
  const build = /var BUILD = '([0-9a-f]+)'/.exec(worker);
  check(build, `${site}/service-worker.js names no build`);
  return build[1];
}

// The addresses a browser loads of the site at `url`: all that its service worker is to keep.
function siteAddresses(site, url) {
  const files = fs.readdirSync(site).filter((name) => !/\.(gz|br)$/.test(name) &&
                                                      name !== 'service-worker.js');
  return ['', ...files].map((name) => new URL(name, url).href).sort();
}

// Copies a build's site into `folder` as a deployment does, each file modified `days` days ago.
function deploy(site, folder, days) {
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  const time = new Date(Date.now() - days * DAY_MS);
  for (const name of fs.readdirSync(site)) {
    fs.copyFileSync(path.join(site, name), path.join(folder, name));
    fs.utimesSync(path.join(folder, name), time, time);
  }
}

// Waits until the origin's only cache is named for `build` and holds exactly `addresses`.
async function waitForCache(page, build, addresses, what) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const held = await page.evaluate(async () => {
      const kept = {};
      for (const name of await caches.keys()) {
        kept[name] = (await (await caches.open(name)).keys()).map((request) => request.url).sort();
      }
      return kept;
    });
    const names = Object.keys(held);
    const kept = held[names.find((name) => name.includes(build))] ?? [];
    const lacking = addresses.filter((address) => !kept.includes(address));
    const besides = kept.filter((address) => !addresses.includes(address));
    if (names.length === 1 && kept.length > 0 && lacking.length + besides.length === 0) return;
    if (Date.now() > deadline) {
      throw new Failure(`${what}: the caches are ${JSON.stringify(names)}, not one for build ${build}` +
                        `; it lacks ${JSON.stringify(lacking)} and holds besides ${JSON.stringify(besides)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Only the test build has the test's seams: which of the two builds the page runs.
async function runsTestBuild(page) {
  return page.evaluate(() => typeof window.mirrorGrayTest?.memoryBytes === 'function' &&
                             window.mirrorGrayTest.memoryBytes() > 0);
}

// A host that lets the browser keep every file for a year, the site in a folder of it and another
// site's page beside it. Deployed with files 60 days old, visited, then a new build with files 30
// days old: one reload runs the new build, whose service worker takes over with a cache of its
// own in place of the old build's. The worker keeps to the site's files: neither a file in its
// folder that is not the site's, nor the page beside it, is kept, and that page is not under it.
// With the host gone, the new build opens from the cache.
async function updateRun(browser, old, next, table, expected) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-host-'));
  const folder = path.join(root, 'mirror-gray');
  fs.mkdirSync(path.join(root, 'other'));
  fs.writeFileSync(path.join(root, 'other', 'page.html'),
    '<!DOCTYPE html>\n<title>Another site</title>\n<link rel="icon" href="data:,">\n' +
    '<p>Another site on the same host.</p>\n');
  deploy(old, folder, 60);
  const host = await serve(root, { cacheFor: YEAR_S });
  const url = new URL('mirror-gray/', host.url).href;
  const session = await openPage(browser, { ...VIEWPORT, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    await openProgram(session, url, table, expected);
    check(!(await runsTestBuild(page)), 'the first build deployed is the test build');
    await waitForCache(page, buildOf(old), siteAddresses(old, url), 'after the first visit');

    deploy(next, folder, 30);
    fs.writeFileSync(path.join(folder, 'notes.txt'), 'In the folder, not a file of the site.\n');
    await page.reload({ waitUntil: 'load' });
    await waitForProgram(page);
    check(await runsTestBuild(page), 'one reload after the new build was deployed runs the old one');
    await waitForCache(page, buildOf(next), siteAddresses(next, url), 'after the new build');

    const notes = await page.evaluate(async () => {
      await (await fetch('notes.txt')).text();
      return (await caches.match('notes.txt')) !== undefined;
    });
    check(!notes, 'the service worker kept notes.txt, which is not a file of the site');
    await page.goto(new URL('other/page.html', host.url).href, { waitUntil: 'load' });
    const beside = await page.evaluate(async () => ({
      controlled: navigator.serviceWorker.controller !== null,
      kept: (await caches.match(location.href)) !== undefined }));
    check(!beside.controlled, 'the page beside the site is under its service worker');
    check(!beside.kept, 'the service worker kept the page beside the site');

    await host.close();
    const geometry = await openProgram(session, url, table, expected);
    check(await runsTestBuild(page), 'without the host the old build opened');
    await checkPresses(session, table, expected, geometry, async (button) => {
      const point = buttonCentre(geometry, table, button);
      await page.mouse.click(point.x, point.y);
    }, [table.buttons[0]]);
    session.checkNoErrors();
  } finally {
    await session.close();
    await host.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// ---- ./serve's server

const SERVE_SCRIPT = path.join(HERE, '..', '..', '..', 'tools', 'serve.py');
// The files a server compresses, by their names' ends; the build writes a .gz and a .br of each.
const COMPRESSED = ['.html', '.css', '.js', '.wasm', '.webmanifest', '.svg'];
// What the server is to send for what a client accepts.
const ENCODINGS = [
  { accept: 'gzip, deflate, br, zstd', coding: 'br' },
  { accept: 'gzip, deflate', coding: 'gzip' },
  { accept: 'br;q=0, gzip;q=0.5', coding: 'gzip' },
  { accept: '*', coding: 'br' },
  { accept: 'identity', coding: null },
  { accept: null, coding: null },
];

function startServeScript(folder) {
  const child = spawn('python3', [SERVE_SCRIPT, folder, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const url = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      if (url) resolve({ url: url[0], close: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Failure(`tools/serve.py ended (${code}) before it listened`)));
  });
}

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// Each file that a server compresses, as each client asks for it: compressed as the client
// accepts, the same bytes once decoded; then revalidated, and the page's policy as a header.
async function checkServeScript(site, server) {
  const names = fs.readdirSync(site).filter((name) => COMPRESSED.includes(path.extname(name)));
  for (const name of names) {
    const original = fs.readFileSync(path.join(site, name));
    for (const { accept, coding } of ENCODINGS) {
      const answer = await get(new URL(name, server.url), accept ? { 'Accept-Encoding': accept } : {});
      const sent = answer.headers['content-encoding'] ?? null;
      check(answer.status === 200 && sent === coding,
        `${name} for "${accept}": ${answer.status}, encoded ${sent}, not ${coding}`);
      const decoded = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync }[coding]?.(answer.body) ??
                      answer.body;
      check(decoded.equals(original), `${name} for "${accept}" is not the file once decoded`);
      check(/accept-encoding/i.test(answer.headers.vary ?? ''), `${name} is sent without Vary`);
    }
  }
  const page = await get(server.url, {});
  check(page.headers['cache-control'] === 'no-cache' && page.headers.etag, 'the page is sent to be kept without revalidation');
  const again = await get(server.url, { 'If-None-Match': page.headers.etag });
  check(again.status === 304, `the page revalidated is answered ${again.status}, not 304`);
  const policy = /http-equiv="Content-Security-Policy" content="([^"]+)"/.exec(page.body.toString());
  check(policy && page.headers['content-security-policy'] === policy[1],
    `the policy header is "${page.headers['content-security-policy']}", not the page's own`);
  for (const [name, type] of [['mirror-gray.wasm', 'application/wasm'],
    ['manifest.webmanifest', 'application/manifest+json']]) {
    const answer = await get(new URL(name, server.url), {});
    check(answer.headers['content-type'] === type, `${name} is sent as ${answer.headers['content-type']}`);
  }
}

// The page through ./serve's server: the module sent compressed, as each browser accepts it.
async function servedRun(browser, server, table, expected) {
  const session = await openPage(browser, { ...VIEWPORT, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    let moduleCoding = 'not loaded';
    page.on('response', (response) => {
      if (response.url().endsWith('.wasm')) moduleCoding = response.headers()['content-encoding'];
    });
    await openProgram(session, server.url, table, expected);
    check(moduleCoding === 'br' || moduleCoding === 'gzip',
      `the module came encoded ${moduleCoding}, not compressed`);
    session.checkNoErrors();
    return moduleCoding;
  } finally {
    await session.close();
  }
}

// ---- the whole test

function parseArguments(argv) {
  const positional = [];
  const options = { screenshot: null, screenshots: null, clicks: 0, browsers: Object.keys(BROWSERS) };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--screenshot') options.screenshot = path.resolve(argv[++i]);
    else if (argv[i] === '--screenshots') options.screenshots = path.resolve(argv[++i]);
    else if (argv[i] === '--clicks') options.clicks = Number(argv[++i]);
    else if (argv[i] === '--browser') options.browsers = [argv[++i]];
    else positional.push(path.resolve(argv[i]));
  }
  if (positional.length !== 4 || !(options.clicks >= 0) ||
      !options.browsers.every((name) => name in BROWSERS)) return null;
  const [site, siteTest, printer, picture] = positional;
  return { site, siteTest, printer, picture, ...options };
}

const started = performance.now();
const seconds = () => ((performance.now() - started) / 1000).toFixed(1);
const passed = (what) => console.log(`ok ${what} (${seconds()} s in)`);

async function main(args) {
  const table = loadTable(args.printer);
  VIEWPORT.width = table.bounds[2] + VIEWPORT_BEYOND_THE_FORM.width;
  VIEWPORT.height = table.bounds[3] + VIEWPORT_BEYOND_THE_FORM.height;
  const expected = loadExpected(args.printer, args.picture);
  for (const button of table.buttons) {
    check(expected[button.transform], `no expected pixels for the transform ${button.transform}`);
  }
  const figures = [siteSize(args.site)];
  const site = await serve(args.site);
  const siteTest = await serve(args.siteTest);
  const served = await startServeScript(args.site);
  try {
    await checkServeScript(args.site, served);
    passed('tools/serve.py: each compressed file as each client accepts it');
    for (const name of args.browsers) {
      const browser = await launch(name);
      try {
        for (const run of RUNS.filter((r) => r.browser === name)) {
          const without = { false: ' without WebGL2', unlinkable: ' with a WebGL2 that links no shader' };
          run.name = `${name} at ${run.ratio}${without[run.webgl] ?? ''}`;
          await desktopRun(browser, run, site, table, expected, figures,
            name === 'chromium' && run.ratio === 1 ? args.screenshot : null);
          passed(run.name);
        }
        await failureRun(browser, siteTest, table, expected);
        passed(`${name}: a failing handler's dialog, then the next press`);
        await failuresRun(name, browser, args.site);
        passed(`${name}: why the program cannot run, case by case`);
        await updateRun(browser, args.site, args.siteTest, table, expected);
        passed(`${name}: a new build at the first reload; the service worker keeps to the site`);
        figures.push(`${name} through tools/serve.py: the module sent ` +
                     `${await servedRun(browser, served, table, expected)}`);
        passed(`${name} through tools/serve.py`);
        for (const view of VIEWS) {
          // Firefox's driver has no touch to emulate: the mouse presses there.
          const seen = name === 'chromium' ? view : { ...view, touch: false };
          figures.push(await viewRun(browser, name, seen, site, table, expected, args.screenshots));
          passed(`${name} ${view.name}, ${view.width} x ${view.height} at ${view.ratio}`);
        }
        figures.push(await zoomRun(browser, site, table, expected));
        passed(`${name} at every zoom step`);
        if (name === 'firefox') {
          const dark = launch(name, { dark: true });
          try {
            for (const view of VIEWS.filter((v) => v.dark)) {
              figures.push(await viewRun(dark, name, { ...view, touch: false }, site, table, expected, args.screenshots));
              passed(`${name} ${view.name} in the dark scheme`);
            }
          } finally {
            await dark.close();
          }
        }
        if (name === 'chromium') {
          await offlineRun(browser, args.site, table, expected);
          passed('chromium offline after one visit');
          if (args.clicks > 0) {
            await clicksRun(browser, siteTest, table, expected, args.clicks, figures);
            passed(`chromium, ${args.clicks} clicks`);
          }
        }
      } catch (error) {
        if (!(error instanceof TooOld)) throw error;
        console.log(`skipped the rest of ${name}: ${error.message}`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await site.close();
    await siteTest.close();
    served.close();
  }
  for (const figure of figures) console.log(`figure ${figure}`);
}

const args = parseArguments(process.argv.slice(2));
if (!args) {
  console.error('Usage: web_e2e.mjs SITE SITE_TEST PRINT_PROGRAM_TABLE PICTURE_BMP [--screenshot PNG] ' +
                '[--screenshots FOLDER] [--clicks N] [--browser chromium|firefox]');
  process.exit(2);
}
try {
  await main(args);
  console.log(`passed in ${seconds()} s`);
} catch (error) {
  console.error(`FAILED: ${error instanceof Failure ? error.message : error.stack}`);
  process.exitCode = 1;
}
