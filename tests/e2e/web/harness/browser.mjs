// The browsers, started headless for the page, and a page in a context of its own whose console
// errors, failed loads and requests are collected.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { check, Failure, TooOld } from './check.mjs';
import { decodePng } from './png.mjs';
import { launchWebKit } from './webkit.mjs';

// The network presets of Chromium's DevTools, for the benchmark.
export { PredefinedNetworkConditions } from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const PUPPETEER_VERSION = JSON.parse(fs.readFileSync(path.join(HERE, '..', 'package.json'), 'utf8'))
  .dependencies['puppeteer-core'];
const PROGRAMS = { chromium: 'chromium', firefox: 'firefox-esr' };

// The browser's program as the shell finds it.
export function onPath(program) {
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

// One headless browser in a profile of its own. `args` go to Chromium's command line, `prefs`
// into Firefox's preferences; `gpu` lets Chromium use one where the machine has it. `zoom` is
// Chromium's default zoom, as Ctrl + plus and minus set it in the profile, and `scrollbars`
// shows the scrollbars that headless Chromium hides, taking their room as in a window.
export async function start(name, { args = [], prefs = {}, gpu = false, protocolTimeout = 30000, zoom = 1,
                                    scrollbars = false } = {}) {
  const executablePath = onPath(PROGRAMS[name]);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `mirror-gray-${name}-`));
  const options = { headless: true, executablePath, userDataDir: profile, protocolTimeout };
  if (name === 'chromium') {
    if (zoom !== 1) {
      fs.mkdirSync(path.join(profile, 'Default'));
      fs.writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify(
        { partition: { default_zoom_level: { x: Math.log(zoom) / Math.log(1.2) } } }));
    }
    if (scrollbars) options.ignoreDefaultArgs = ['--hide-scrollbars'];
    options.args = [...(gpu ? [] : ['--disable-gpu']), '--enable-unsafe-swiftshader', '--no-first-run',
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

// A browser by name (WebKit through harness/webkit.mjs), at any device pixel ratio. Chromium
// emulates a ratio by scaling what it laid out in CSS pixels, which puts a canvas between device
// pixels where a screen of that ratio or a zoom would not; so each ratio is a Chromium of its own,
// started at that scale factor as on such a screen. Firefox sets the ratio of its page as a screen
// would; `dark` starts it in the dark scheme, which its driver cannot switch to. `args` go to
// Chromium's command line besides, `prefs` into Firefox's preferences; `zoom` and `scrollbars` are
// Chromium's, as start takes them.
export function launch(name, { dark = false, args = [], prefs: more = {}, zoom = 1, scrollbars = false } = {}) {
  if (name === 'webkit') return launchWebKit({ dark });
  const started = new Map();
  const prefs = { ...(dark ? { 'layout.css.prefers-color-scheme.content-override': 0 } : {}), ...more };
  const keyOf = (ratio) => (name === 'chromium' ? ratio : 'any');
  const at = (ratio) => {
    const key = keyOf(ratio);
    if (!started.has(key)) {
      // A small window: at the largest factors a default one is a surface its screenshots hang on.
      started.set(key, start(name, name === 'chromium'
        ? { args: [`--force-device-scale-factor=${ratio}`, '--window-size=400,300', ...args], zoom, scrollbars }
        : { prefs }));
    }
    return started.get(key);
  };
  return {
    name,
    scheme: dark ? 'dark' : 'light',
    // What the browser's driver can do besides loading, clicking and screenshots.
    can: { touch: name === 'chromium', offline: name === 'chromium', media: name === 'chromium',
           heap: name === 'chromium', requests: true },
    at,
    // The viewport as the browser takes it: Chromium keeps the ratio it was started at.
    viewport: (viewport) => (name === 'chromium' ? { ...viewport, deviceScaleFactor: 0 } : viewport),
    // Done with a ratio that no other run needs.
    release: async (ratio) => {
      const key = keyOf(ratio);
      const one = started.get(key);
      started.delete(key);
      if (one) await (await one).close();
    },
    close: async () => {
      for (const one of started.values()) await (await one).close();
      started.clear();
    },
    // A page in a context of its own (no cache, no service worker from another run).
    newPage: async (viewport) => {
      const { instance } = await at(viewport.deviceScaleFactor ?? 1);
      const context = await instance.createBrowserContext();
      const page = await context.newPage();
      return { page, close: () => context.close() };
    },
  };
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

export const PICTURE_SHOWN = 'mirror-gray:picture-shown';
const RESULT_SHOWN = 'mirror-gray:result-shown';

export async function setViewport(browser, page, viewport) {
  try {
    await page.setViewport(browser.viewport(viewport));
  } catch (error) {
    if (!/unknown command|not supported|UnsupportedOperation/i.test(error.message)) throw error;
    throw new TooOld(`${await page.browser().version()} is older than puppeteer-core ` +
                     `${PUPPETEER_VERSION} needs (${error.message.split('\n')[0]})`);
  }
}

// A page whose console errors and failed loads are collected, and whose results and clicks are
// counted.
export async function openPage(browser, viewport, capacity = 64) {
  const { page, close } = await browser.newPage(viewport);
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
  try {
    await page.evaluateOnNewDocument(watchPage, capacity, RESULT_SHOWN);
    await setViewport(browser, page, viewport);
  } catch (error) {
    await close();
    throw error;
  }
  return {
    page,
    browser,
    errors,
    // What a driver without the console's events catches in the page itself comes besides.
    checkNoErrors: async () => {
      const all = [...errors, ...(page.errorsCaught ? await page.errorsCaught() : [])];
      check(all.length === 0, `the page reported errors: ${all.join('; ')}`);
    },
    // Each of the site's files, the icons too, fetched once by a visit (not counting what a
    // service worker fetches for itself).
    checkFetchedOnce: () => {
      const again = [...requests].filter(([, times]) => times > 1);
      check(again.length === 0, `fetched more than once: ${again.map(([url, times]) => `${url} ${times} times`).join(', ')}`);
    },
    close,
  };
}

// Runs a script's text in the page, whose policy refuses eval to the page's own scripts but not
// to the driver's.
export async function runScript(page, source) {
  if (page.runScript) await page.runScript(source);
  else await page.evaluate((text) => { (0, eval)(text); }, source);
}

export async function screen(page) {
  return decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
}

// Chromium emulates a colour scheme and forced colours for as long as the session that asked
// stays (the driver knows only the first, so it is told directly); other drivers cannot, and
// there this is null.
export async function mediaOf(browser, page) {
  if (!browser.can.media) return null;
  const client = await page.createCDPSession();
  return {
    emulate: (features) => client.send('Emulation.setEmulatedMedia', { features }),
    close: () => client.detach(),
  };
}

// Lighthouse, from the packages installed beside the harness.
export const importLighthouse = () => import('lighthouse');
