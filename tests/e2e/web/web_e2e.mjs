#!/usr/bin/env node
// Opens the built site in real headless Chromium and Firefox, served from this machine's loopback,
// and drives it with real input events (the browsers' own mouse, keyboard and touch input, never a
// click in the page's JavaScript). Everything is checked on page screenshots in device pixels:
// the built-in picture exact at each device pixel ratio by the floor rule (device pixel X shows
// source pixel floor(X / ratio)), the controls where the window's table puts them relative to the
// picture, an empty result area before the first press, each button's exact result, the tab order
// and Space and Enter, the first button focused at load, the title, and no console error. Then a
// failing handler (the test build's failure injection), a phone-sized viewport with touch, and a
// reload with the network cut. Then a table of the ways the program cannot run, each of whose
// pages must give its reason in words; a new build deployed behind long cache lifetimes, running
// at the first reload, with the service worker keeping to the site's files; and the page through
// ./serve's server, which sends the build's compressed copies. It prints the figures of the run;
// they are reported, not held to.
//
// Usage: web_e2e.mjs SITE SITE_TEST PRINT_PROGRAM_TABLE PICTURE_BMP [--screenshot PNG]
//                    [--clicks N]
// PRINT_PROGRAM_TABLE prints the window's table as JSON (a .js one runs under this node). With
// --screenshot it saves the page in Chromium at ratio 1 after a click on the half turn. --clicks
// adds a run of N clicks in Chromium at ratio 2 (the test build) for the click figures, and
// checks that the memory does not grow over them.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const BROWSERS = { chromium: 'chromium', firefox: 'firefox-esr' };
const VIEWPORT = { width: 800, height: 560 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SCREENSHOT_AFTER = 'MirrorDiagonal';
const WAIT_MS = 10000;
// The most margin, in CSS px, that the page may leave above and left of the form.
const MARGIN_MOST = 16;
const PICTURE_SHOWN = 'mirror-gray:picture-shown';
const RESULT_SHOWN = 'mirror-gray:result-shown';

// One run per browser and device pixel ratio. At 1.5 Firefox's screenshots are exact where a
// canvas's top falls on a whole device pixel, as the page's layout has it; at a half one (top 33
// CSS px) they show the rows from some way down one source row off, where Chromium blends the
// top row only.
// Chromium fills the canvases on its GPU (WebGL2, here SwiftShader's), and in one run as where
// WebGL2 is missing; headless Firefox offers no WebGL2.
const RUNS = [
  { browser: 'chromium', ratio: 1 },
  { browser: 'chromium', ratio: 1.5 },
  { browser: 'chromium', ratio: 1.5, webgl: false },
  { browser: 'chromium', ratio: 2 },
  { browser: 'firefox', ratio: 1 },
  { browser: 'firefox', ratio: 1.5 },
  { browser: 'firefox', ratio: 2 },
];

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// ---- what the page must show

function loadTable(printer) {
  const command = printer.endsWith('.js') ? [process.execPath, printer] : [printer];
  return JSON.parse(execFileSync(command[0], command.slice(1), { encoding: 'utf8' }));
}

// The picture and each transform of it, from the desktop end-to-end tests' Python reference.
function loadExpected(picturePath) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-expected-'));
  try {
    const size = JSON.parse(execFileSync('python3', [path.join(HERE, 'expected_pixels.py'),
      picturePath, folder], { encoding: 'utf8' }));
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

// The page's layout in CSS pixels: each control's box, the form's scale (1 where it fits, less on
// a narrow screen), and each canvas's backing store, which is its size in device pixels.
async function layoutOf(page, table) {
  const names = ['Form1', table.picture.name, table.result.name, ...table.buttons.map((b) => b.name)];
  return page.evaluate((ids) => {
    const boxes = {};
    for (const id of ids) {
      const element = document.getElementById(id);
      if (!element) return { missing: id };
      const { left, top, width, height } = element.getBoundingClientRect();
      boxes[id] = { left, top, width, height };
      if (element instanceof HTMLCanvasElement) {
        boxes[id].backing = { width: element.width, height: element.height };
      }
    }
    return { boxes, ratio: devicePixelRatio, scale: Number(document.getElementById('Form1').dataset.scale),
             title: document.title, focused: document.activeElement && document.activeElement.id };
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

async function waitForResults(page, count) {
  await page.waitForFunction((mark, n) => performance.getEntriesByName(mark).length >= n,
    { timeout: WAIT_MS, polling: 10 }, RESULT_SHOWN, count);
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

// `args` go to Chromium's command line, `prefs` into Firefox's preferences.
async function launch(browser, { args = [], prefs = {} } = {}) {
  const executablePath = onPath(BROWSERS[browser]);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `mirror-gray-${browser}-`));
  const options = { headless: true, executablePath, userDataDir: profile, protocolTimeout: 30000 };
  if (browser === 'chromium') {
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

// A page in a context of its own (no cache, no service worker from another run), whose console
// errors and failed loads are collected.
async function openPage(browser, viewport) {
  const context = await browser.instance.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) => errors.push(`failed to load ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`${response.status()} for ${response.url()}`);
  });
  await page.setViewport(viewport);
  return {
    page,
    errors,
    checkNoErrors: () => check(errors.length === 0, `the page reported errors: ${errors.join('; ')}`),
    close: () => context.close(),
  };
}

// ---- the checks

// The controls where the table puts them relative to the picture, scaled by the form's scale.
function checkLayout(layout, table, scale) {
  const picture = layout.boxes[table.picture.name];
  const [pictureLeft, pictureTop] = table.picture.bounds;
  // Layout rounds to fractions of a CSS pixel (1/64 in Chromium); a scaled-down form may put
  // each edge on a whole CSS pixel, as a canvas between pixels is blended.
  const tolerance = scale === 1 ? 0.05 : 1;
  const near = (a, b) => Math.abs(a - b) <= tolerance;
  for (const control of [table.result, ...table.buttons]) {
    const box = layout.boxes[control.name];
    const [left, top, width, height] = control.bounds;
    const wanted = { left: (left - pictureLeft) * scale, top: (top - pictureTop) * scale,
                     width: width * scale, height: height * scale };
    const shown = { left: box.left - picture.left, top: box.top - picture.top,
                    width: box.width, height: box.height };
    check(Object.keys(wanted).every((key) => near(wanted[key], shown[key])),
      `${control.name} is at ${JSON.stringify(shown)} from ${table.picture.name}, not ` +
      `${JSON.stringify(wanted)}`);
  }
  const [, , pictureWidth, pictureHeight] = table.picture.bounds;
  check(near(picture.width, pictureWidth * scale) && near(picture.height, pictureHeight * scale),
    `${table.picture.name} is ${picture.width} x ${picture.height} CSS px`);
  const form = layout.boxes.Form1;
  check(form.left > 0 && form.left <= MARGIN_MOST && form.top > 0 && form.top <= MARGIN_MOST,
    `Form1 is at (${form.left}, ${form.top}), not near the top left corner of the page`);
  check(near(picture.left - form.left, pictureLeft * scale) && near(picture.top - form.top, pictureTop * scale),
    `${table.picture.name} is not at (${pictureLeft}, ${pictureTop}) in Form1`);
}

// Presses each button with `press` and checks its result on the screen, and the picture beside it
// unchanged.
async function checkPresses(session, table, expected, geometry, press, order = table.buttons) {
  const { page } = session;
  for (const button of order) {
    const before = (await marks(page, RESULT_SHOWN)).length;
    await press(button);
    await waitForResults(page, before + 1);
    const shot = await waitForImage(page, geometry.result, expected[button.transform], geometry.ratio,
      `the result of ${button.name}`);
    const difference = differenceAt(shot, geometry.picture, expected.picture, geometry.ratio);
    check(difference === null, `the picture changed after ${button.name}: ${difference}`);
  }
}

// Opens the page and checks it before any press; returns where its areas are on the screen.
async function openProgram(session, url, table, expected) {
  const { page } = session;
  await page.goto(url, { waitUntil: 'load' });
  await waitForProgram(page);
  await page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0,
    { timeout: WAIT_MS, polling: 10 }, PICTURE_SHOWN);
  const layout = await layoutOf(page, table);
  check(!layout.missing, `the page has no #${layout.missing}`);
  check(layout.scale > 0 && layout.scale <= 1, `#Form1 has no data-scale in (0, 1]: ${layout.scale}`);
  checkLayout(layout, table, layout.scale);
  const geometry = {
    ratio: layout.ratio * layout.scale,
    picture: canvasOnScreen(layout.boxes[table.picture.name], layout.ratio),
    result: canvasOnScreen(layout.boxes[table.result.name], layout.ratio),
    layout,
    formScale: layout.scale,
  };
  const shot = await waitForImage(page, geometry.picture, expected.picture, geometry.ratio, 'the picture');
  // The gap between the two areas is the form's own colour.
  const gap = pixelAt(shot, Math.round((geometry.picture.x + geometry.picture.width + geometry.result.x) / 2),
    geometry.picture.y + 10);
  const blank = { width: table.result.bounds[2], height: table.result.bounds[3],
                  rgb: Buffer.alloc(table.result.bounds[2] * table.result.bounds[3] * 3)
                    .map((_, i) => gap[i % 3]) };
  const difference = differenceAt(shot, geometry.result, blank, geometry.ratio);
  check(difference === null, `before any press the result area should be the form's colour: ${difference}`);
  return geometry;
}

function buttonCentre(geometry, table, button) {
  // From the table, relative to where the picture is: a misplaced button is missed.
  const picture = geometry.layout.boxes[table.picture.name];
  const scale = geometry.formScale;
  const [left, top, width, height] = button.bounds;
  return { x: picture.left + (left - table.picture.bounds[0] + width / 2) * scale,
           y: picture.top + (top - table.picture.bounds[1] + height / 2) * scale };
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
  const wanted = run.webgl === false ? '2D' : 'WebGL2';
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
    const geometry = await openProgram(session, server.url, table, expected);
    const shownAt = (await marks(page, PICTURE_SHOWN))[0];
    figures.push(`${run.name}: picture drawn ${shownAt.toFixed(0)} ms after navigation`);
    check(geometry.formScale === 1, `the form is scaled by ${geometry.formScale} where it fits`);
    check(geometry.layout.title === table.caption,
      `the title is "${geometry.layout.title}", not "${table.caption}"`);
    check(geometry.layout.focused === table.buttons[0].name,
      `at load the focus is on "${geometry.layout.focused}", not ${table.buttons[0].name}`);

    // The keyboard first, while the focus is where the page put it: Space and Enter in turn on
    // each button, Tab to the next.
    let index = 0;
    await checkPresses(session, table, expected, geometry, async (button) => {
      if (index > 0) {
        await page.keyboard.press('Tab');
        const focused = await page.evaluate(() => document.activeElement.id);
        check(focused === button.name, `Tab moved the focus to "${focused}", not ${button.name}`);
      }
      await page.keyboard.press(index++ % 2 === 0 ? ' ' : 'Enter');
    });
    // As in a window, Tab goes round the form.
    await page.keyboard.press('Tab');
    const wrapped = await page.evaluate(() => document.activeElement.id);
    check(wrapped === table.buttons[0].name,
      `Tab from the last button moved the focus to "${wrapped}", not ${table.buttons[0].name}`);
    await page.evaluate(() => {
      window.mirrorGrayClicks = [];
      window.addEventListener('click', (event) => window.mirrorGrayClicks.push(event.timeStamp), true);
    });
    const results = (await marks(page, RESULT_SHOWN)).length;
    await checkPresses(session, table, expected, geometry, async (button) => {
      const point = buttonCentre(geometry, table, button);
      await page.mouse.click(point.x, point.y);
      if (screenshotPath && button.transform === SCREENSHOT_AFTER) {
        await saveScreenshot(page, geometry, expected[button.transform], screenshotPath);
      }
    });
    const clicks = await page.evaluate(() => window.mirrorGrayClicks);
    const drawn = (await marks(page, RESULT_SHOWN)).slice(results);
    const delays = clicks.map((at, i) => drawn[i] - at);
    figures.push(`${run.name}: click to result drawn ${delays.map((ms) => ms.toFixed(1)).join(', ')} ms`);
    await checkResultDrawing(page, run, table, figures);
    session.checkNoErrors();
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

// Upright on a phone: the form scaled down to the width, every button reached by touch.
async function phoneRun(browser, server, table, expected) {
  const session = await openPage(browser, PHONE);
  try {
    const { page } = session;
    const geometry = await openProgram(session, server.url, table, expected);
    const form = geometry.layout.boxes.Form1;
    check(geometry.formScale < 1 && form.left + form.width >= PHONE.width - MARGIN_MOST,
      `the form (scale ${geometry.formScale}) is not scaled down to the ${PHONE.width} px width`);
    for (const [name, box] of Object.entries(geometry.layout.boxes)) {
      check(box.left >= 0 && box.left + box.width <= PHONE.width,
        `${name} reaches from ${box.left} to ${box.left + box.width}, outside the ${PHONE.width} px width`);
    }
    await checkPresses(session, table, expected, geometry, async (button) => {
      const point = buttonCentre(geometry, table, button);
      await page.touchscreen.tap(point.x, point.y);
    });
    session.checkNoErrors();
    return `phone: form scaled by ${geometry.formScale.toFixed(4)} to ${form.width.toFixed(1)} CSS px`;
  } finally {
    await session.close();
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

// Many presses in a row: how long each takes to draw, and that the memory does not grow once
// every button has been pressed twice (their pixel memory is reused from then on).
async function clicksRun(browser, server, table, expected, count, figures) {
  const session = await openPage(browser, { ...VIEWPORT, deviceScaleFactor: 2 });
  try {
    const { page } = session;
    const geometry = await openProgram(session, server.url, table, expected);
    await page.evaluate(() => {
      window.mirrorGrayClicks = [];
      window.addEventListener('click', (event) => window.mirrorGrayClicks.push(event.timeStamp), true);
    });
    const settled = Math.min(count, 2 * table.buttons.length);
    let before = null;
    for (let i = 0; i < count; i++) {
      const button = table.buttons[i % table.buttons.length];
      const point = buttonCentre(geometry, table, button);
      await page.mouse.click(point.x, point.y);
      await waitForResults(page, i + 1);
      if (i === settled - 1) before = await measureMemory(page);
    }
    const after = await measureMemory(page);
    const last = table.buttons[(count - 1) % table.buttons.length];
    await waitForImage(page, geometry.result, expected[last.transform], geometry.ratio, `click ${count}`);
    const clicks = await page.evaluate(() => window.mirrorGrayClicks);
    const drawn = await marks(page, RESULT_SHOWN);
    const delays = clicks.map((at, i) => drawn[i] - at).sort((a, b) => a - b);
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
  // Firefox lets a page opened as a file load the files beside it.
  { name: 'the page opened as a file', file: true,
    says: /Opened as a file.*serve its folder from a web server.*\.\/serve.*any static web server/,
    browsers: { chromium: {}, firefox: { runs: true } } },
];

// The page of a program that cannot run: its reason and no other's, in words on the screen.
async function checkFailureShown(page, failure) {
  await page.waitForFunction(() => document.documentElement.dataset.program !== 'starting',
    { timeout: WAIT_MS, polling: 20 });
  const { state, text } = await page.evaluate(() => ({
    state: document.documentElement.dataset.program, text: document.body.innerText.trim() }));
  check(state === 'failed', `${failure.name}: the page says data-program="${state}", not "failed"`);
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
    const launched = how.args || how.prefs ? await launch(name, how) : null;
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
  const options = { screenshot: null, clicks: 0 };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--screenshot') options.screenshot = path.resolve(argv[++i]);
    else if (argv[i] === '--clicks') options.clicks = Number(argv[++i]);
    else positional.push(path.resolve(argv[i]));
  }
  if (positional.length !== 4 || !(options.clicks >= 0)) return null;
  const [site, siteTest, printer, picture] = positional;
  return { site, siteTest, printer, picture, ...options };
}

const started = performance.now();
const seconds = () => ((performance.now() - started) / 1000).toFixed(1);
const passed = (what) => console.log(`ok ${what} (${seconds()} s in)`);

async function main(args) {
  const table = loadTable(args.printer);
  const expected = loadExpected(args.picture);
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
    for (const name of Object.keys(BROWSERS)) {
      const browser = await launch(name);
      try {
        for (const run of RUNS.filter((r) => r.browser === name)) {
          run.name = `${name} at ${run.ratio}${run.webgl === false ? ' without WebGL2' : ''}`;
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
        if (name === 'chromium') {
          figures.push(await phoneRun(browser, site, table, expected));
          passed('chromium on a 390 x 844 phone at ratio 3, by touch');
          await offlineRun(browser, args.site, table, expected);
          passed('chromium offline after one visit');
          if (args.clicks > 0) {
            await clicksRun(browser, siteTest, table, expected, args.clicks, figures);
            passed(`chromium, ${args.clicks} clicks`);
          }
        }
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
  console.error('Usage: web_e2e.mjs SITE SITE_TEST PRINT_PROGRAM_TABLE PICTURE_BMP [--screenshot PNG] [--clicks N]');
  process.exit(2);
}
try {
  await main(args);
  console.log(`passed in ${seconds()} s`);
} catch (error) {
  console.error(`FAILED: ${error instanceof Failure ? error.message : error.stack}`);
  process.exitCode = 1;
}
