// WebKit (WebKitGTK's MiniBrowser) through its WebDriver, WebKitWebDriver, in classic W3C
// WebDriver over HTTP, on an X server of its own: a page with the part of puppeteer's Page that
// the scenarios use. A device pixel ratio is GTK's scale, a whole number, one driver for each.
// WebDriver shows neither the console nor the network: the page's errors and console errors are
// caught in the page from its load on, and what needs the network is not checked here.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import { promisify } from 'node:util';

import { Cannot, Failure, sleep } from './check.mjs';
import { onPath } from './browser.mjs';
import { child } from './processes.mjs';

const run = promisify(execFile);
// Debian's libwebkit2gtk-4.1-0 has it in the folder of its architecture.
const MINIBROWSER = fs.readdirSync('/usr/lib').map((folder) => `/usr/lib/${folder}/webkit2gtk-4.1/MiniBrowser`);
// Large enough for the largest window at the largest scale.
const SCREEN = '4200x3200x24';
// WebDriver's codes for the keys the scenarios press.
const KEYS = { Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', Shift: '\uE008', Control: '\uE009', Meta: '\uE03D' };

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X server on a display number it picks itself, which it tells through a pipe.
async function startDisplay() {
  const xvfb = child('Xvfb', ['-displayfd', '3', '-screen', '0', SCREEN, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = `:${await new Promise((resolve, reject) => {
    let said = '';
    xvfb.started.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (said.includes('\n')) resolve(said.trim());
    });
    xvfb.started.on('exit', (code) => reject(new Failure(`Xvfb ended (${code}) before it gave its display`)));
  })}`;
  return { display, stop: xvfb.stop };
}

// Gives the newest MiniBrowser window on `display` the focus, once it is shown, as a window
// manager would: without it no page has the focus, and a page without it shows no focus ring.
async function focusWindow(display) {
  const xdotool = async (...args) => (await run('xdotool', args, { env: { ...process.env, DISPLAY: display },
                                                                   timeout: 30000 })).stdout;
  const windows = (await xdotool('search', '--sync', '--onlyvisible', '--class', 'MiniBrowser')).trim().split('\n');
  await xdotool('windowfocus', '--sync', String(Math.max(...windows.map(Number))));
}

// One WebKitWebDriver at a GTK scale, and the sessions it runs (each a MiniBrowser of its own).
async function startDriver(display, scale) {
  const port = await freePort();
  const driver = child(onPath('WebKitWebDriver'), [`--port=${port}`, '--replace-on-new-session'],
    { env: { ...process.env, DISPLAY: display, GDK_SCALE: String(scale), GDK_DPI_SCALE: '1' } });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 10000;
  for (;;) {
    try {
      if ((await fetch(`${base}/status`)).ok) break;
    } catch {
      // Not listening yet.
    }
    if (Date.now() > deadline) throw new Failure(`WebKitWebDriver did not listen: ${driver.said()}`);
    await sleep(50);
  }
  return { base, stop: driver.stop };
}

// Each command waits at most `ms` for its answer.
async function call(base, method, address, body, ms = 60000) {
  const answer = await fetch(base + address, { method, headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(ms) })
    .catch((error) => {
      throw new Failure(`WebDriver ${method} ${address}: no answer (${error.cause?.message ?? error.message})`);
    });
  const { value } = await answer.json();
  if (!answer.ok) throw new Failure(`WebDriver ${method} ${address}: ${value?.error}: ${value?.message}`);
  return value;
}

// What WebDriver types for a key as puppeteer names it.
const keyOf = (name) => KEYS[name] ?? name;

// Keeps the page's uncaught errors and what it says on the console as an error.
function catchErrors() {
  const caught = [];
  window.mirrorGrayErrors = caught;
  addEventListener('error', (event) => caught.push(`uncaught: ${event.message}`));
  addEventListener('unhandledrejection', (event) => caught.push(`uncaught: ${event.reason}`));
  const error = console.error;
  console.error = (...words) => {
    caught.push(`console: ${words.join(' ')}`);
    error.apply(console, words);
  };
}

class WebKitPage {
  constructor(base, id) {
    this.call = (method, address, body) => call(base, method, `/session/${id}${address}`, body);
    this.onLoad = [];
    this.mouse = {
      click: (x, y, { count = 1 } = {}) => this.actions([{ type: 'pointer', id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
          ...Array.from({ length: count }, () => [{ type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 }]).flat()] }]),
    };
    const keys = (...steps) => this.actions([{ type: 'key', id: 'keyboard', actions: steps }]);
    this.keyboard = {
      press: (key) => keys({ type: 'keyDown', value: keyOf(key) }, { type: 'keyUp', value: keyOf(key) }),
      down: (key) => keys({ type: 'keyDown', value: keyOf(key) }),
      up: (key) => keys({ type: 'keyUp', value: keyOf(key) }),
    };
  }

  async actions(actions) {
    await this.call('POST', '/actions', { actions });
  }

  // The function runs in the page with the arguments, awaited; its value comes back as JSON.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => (${fn}).apply(null, args)).then(
        (value) => done({ value: value === undefined ? null : value }),
        (error) => done({ error: String(error && error.stack || error) }));`;
    const answer = await this.call('POST', '/execute/async', { script, args });
    if (answer.error) throw new Error(`in the page: ${answer.error}`);
    return answer.value;
  }

  async waitForFunction(fn, { timeout = 10000, polling = 50 } = {}, ...args) {
    const deadline = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, ...args)) return { dispose: async () => {} };
      if (Date.now() > deadline) throw new Failure(`waited ${timeout} ms in vain for ${String(fn).slice(0, 100)}`);
      await sleep(typeof polling === 'number' ? polling : 16);
    }
  }

  // WebDriver has no script before the page's own: they run once each page has loaded.
  async evaluateOnNewDocument(fn, ...args) {
    this.onLoad.push([fn, args]);
  }

  async loaded() {
    await this.evaluate(catchErrors);
    for (const [fn, args] of this.onLoad) await this.evaluate(fn, ...args);
  }

  async errorsCaught() {
    return this.evaluate(() => window.mirrorGrayErrors ?? []);
  }

  async goto(url) {
    await this.call('POST', '/url', { url });
    await this.loaded();
  }

  async reload() {
    await this.call('POST', '/refresh', {});
    await this.loaded();
  }

  // A script's text, run as WebDriver runs a script: not as the page's own, so that its policy
  // lets it define what it will.
  async runScript(source) {
    await this.call('POST', '/execute/sync', { script: source, args: [] });
  }

  async screenshot({ path } = {}) {
    const png = Buffer.from(await this.call('GET', '/screenshot'), 'base64');
    if (path) fs.writeFileSync(path, png);
    return png;
  }

  // The window sized so that its viewport is `width` x `height` CSS px. The viewport is read once
  // the page has had the frames to take the new size: read sooner, on a loaded machine, it is the
  // old one, and the window would be corrected past what the screen can hold.
  async setViewport({ width, height }) {
    const viewport = () => this.evaluate(() => new Promise((resolve) => requestAnimationFrame(
      () => requestAnimationFrame(() => resolve({ width: innerWidth, height: innerHeight })))));
    let size = { width, height };
    for (let attempt = 0; attempt < 3; attempt++) {
      await this.call('POST', '/window/rect', size);
      const inner = await viewport();
      if (inner.width === width && inner.height === height) return;
      size = { width: size.width + width - inner.width, height: size.height + height - inner.height };
    }
    const inner = await viewport();
    throw new Cannot(`MiniBrowser's window cannot be made small enough for a ${width} x ${height} viewport ` +
                     `(it gives ${inner.width} x ${inner.height})`);
  }

  on() {}
}

// WebKit as the scenarios take a browser: a WebDriver (and its MiniBrowsers) for each ratio;
// `dark` starts each MiniBrowser in the dark scheme.
export function launchWebKit({ dark = false } = {}) {
  const binary = MINIBROWSER.find((file) => fs.existsSync(file));
  let display = null;
  const drivers = new Map();
  const at = (ratio) => {
    if (!Number.isInteger(ratio)) throw new Cannot(`WebKitGTK has no device pixel ratio ${ratio}, only whole ones`);
    if (!drivers.has(ratio)) {
      display ??= startDisplay();
      drivers.set(ratio, display.then(({ display: name }) => startDriver(name, ratio)));
    }
    return drivers.get(ratio);
  };
  return {
    name: 'webkit',
    scheme: dark ? 'dark' : 'light',
    can: { touch: false, offline: false, media: false, heap: false, requests: false, errors: false },
    at,
    viewport: (viewport) => viewport,
    release: async () => {},
    close: async () => {
      for (const driver of drivers.values()) await (await driver).stop();
      drivers.clear();
      if (display) await (await display).stop();
      display = null;
    },
    newPage: async (viewport) => {
      if (!binary) throw new Failure('no /usr/lib/*/webkit2gtk-4.1/MiniBrowser; tools/setup.sh installs it');
      const { base } = await at(viewport.deviceScaleFactor ?? 1);
      const capabilities = { alwaysMatch: { 'webkitgtk:browserOptions': {
        binary, args: ['--automation', ...(dark ? ['--dark-mode'] : [])] } } };
      // On a loaded machine a MiniBrowser now and then never comes up: a second one replaces it.
      const session = await call(base, 'POST', '/session', { capabilities }, 30000)
        .catch(() => call(base, 'POST', '/session', { capabilities }));
      const page = new WebKitPage(base, session.sessionId);
      const close = () => call(base, 'DELETE', `/session/${session.sessionId}`);
      try {
        await focusWindow((await display).display);
        await page.call('POST', '/timeouts', { script: 30000, pageLoad: 30000 });
      } catch (error) {
        await close();
        throw error;
      }
      return { page, close };
    },
  };
}
