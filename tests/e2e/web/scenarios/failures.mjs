// A failing handler (the test build's failure injection): its message in the page's modal dialog,
// which Tab does not leave, OK, Escape and Enter close it, the focus is back on the button, and
// the next press works. Then each way the
// program can be kept from running, whose page must give its reason, and no other's, in words
// on the screen.
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Cannot, check, Failure, sleep, WAIT_MS } from '../harness/check.mjs';
import { openPage, screen } from '../harness/browser.mjs';
import { pixelAt } from '../harness/png.mjs';
import { centre, clickOn, checkPresses, focusOf, openProgram, waitForProgram } from '../harness/program.mjs';
import { builtName, serve } from '../harness/server.mjs';

// Each way the program can be kept from running, and the words that give its reason on the page:
// a browser launched with WebAssembly or its SIMD off, a server that lacks one of the site's files
// or sends a policy of its own, the page opened as a file. A file missing is named as the source
// names it; the site has it under the build's name. `browsers` names the browsers that can
// be put in the case, each with its launch (every browser in its usual one where it is not
// given); one whose entry says `runs` runs the program in that case instead.
const FAILURES = [
  { name: 'no WebAssembly', says: /needs WebAssembly, which this browser does not offer/,
    browsers: { chromium: { args: ['--js-flags=--jitless'] },
                firefox: { prefs: { 'javascript.options.wasm': false } } } },
  // WebAssembly there, but no compiler to compile it with: not a policy's refusal.
  { name: 'no compiler for WebAssembly', says: /needs WebAssembly, which this browser does not offer/,
    browsers: { firefox: { prefs: { 'javascript.options.baselinejit': false, 'javascript.options.ion': false,
                                    'javascript.options.wasm_baselinejit': false,
                                    'javascript.options.wasm_optimizingjit': false } } } },
  // V8 has WebAssembly SIMD only on processors with SSE4.1; Firefox has no switch for it.
  { name: 'WebAssembly without SIMD', says: /needs WebAssembly SIMD, which this browser does not offer/,
    browsers: { chromium: { args: ['--js-flags=--no-enable-sse4-1'] } } },
  { name: 'the module missing', server: { missing: 'mirror-gray.wasm' },
    says: /could not load its file mirror-gray\.[0-9a-f]{16}\.wasm: the server answered HTTP 404 Not Found/ },
  { name: "the module's script missing", server: { missing: 'mirror-gray.js' },
    says: /could not load its file mirror-gray\.[0-9a-f]{16}\.js: the server answered HTTP 404 Not Found/ },
  { name: "a server's policy without WebAssembly",
    server: { headers: { 'Content-Security-Policy': "default-src 'self'" } },
    says: /Content-Security-Policy that refuses WebAssembly.*must allow 'wasm-unsafe-eval'/ },
  { name: "a server's policy without inline style",
    server: { headers: { 'Content-Security-Policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" } },
    says: /Content-Security-Policy that refuses the page's style sheet.*must allow 'unsafe-inline' in style-src/ },
  // No script of the page runs: the notice shows by the style sheet alone, once a load would be over.
  { name: "the page's own script missing", server: { missing: 'start.js' }, started: false,
    says: /could not start: its script start\.js did not load/ },
  // Firefox lets a page opened as a file load the files beside it.
  { name: 'the page opened as a file', file: true,
    says: /Opened as a file.*serve its folder from a web server.*\.\/serve.*any static web server/,
    browsers: { chromium: {}, firefox: { runs: true }, webkit: {} } },
];

async function pressKeys(page, keys) {
  for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
  await page.keyboard.press(keys[keys.length - 1]);
  for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
}

// The test build at ratio 1 in a page of its own, with where its controls are, handed to `use`;
// the page is closed after it however it ends.
async function onTestBuild(t, use) {
  const session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
  try {
    await use(session, await openProgram(session, t.servers.siteTest.url, t.program));
  } finally {
    await session.close();
  }
}

async function failingHandler(t) {
  const { program } = t;
  await onTestBuild(t, async (session, geometry) => {
    const { page } = session;
    const [first, second] = program.table.buttons;
    check(await page.evaluate(() => typeof window.mirrorGrayTest?.failAllocation === 'function'),
      'the test build has no mirrorGrayTest.failAllocation');
    await page.evaluate(() => window.mirrorGrayTest.failAllocation(1));
    await clickOn(session, geometry, program.table)(first);
    await page.waitForFunction(() => document.getElementById('message')?.open,
      { timeout: WAIT_MS, polling: 10 });
    const message = await page.evaluate(() => {
      const text = document.getElementById('message-text').textContent;
      const ok = document.getElementById('message-ok').getBoundingClientRect();
      return { text, ok: { left: ok.left, top: ok.top, width: ok.width, height: ok.height } };
    });
    check(/^Not enough memory/.test(message.text), `the dialog says "${message.text}"`);
    check(message.ok.width > 0 && message.ok.height > 0, 'the dialog shows no OK button');
    // Modal: Tab and Shift+Tab stay on its button, where a browser would go on to its own parts.
    for (const keys of [['Tab'], ['Tab'], ['Shift', 'Tab']]) {
      await pressKeys(page, keys);
      const focused = await page.evaluate(() => [document.getElementById('message').open, document.activeElement?.id]);
      check(focused[0] && focused[1] === 'message-ok',
        `${keys.join('+')} in the dialog left it ${focused[0] ? 'open' : 'closed'} with the focus on "${focused[1]}"`);
    }
    await page.evaluate(() => window.mirrorGrayTest.failAllocation(0));
    // A press whose handler fails changes nothing that the window shows: the presses do not
    // count it.
    const ok = centre(message.ok);
    await page.mouse.click(ok.x, ok.y);
    await page.waitForFunction(() => !document.getElementById('message').open,
      { timeout: WAIT_MS, polling: 10 });
    const back = await focusOf(page);
    check(back.id === first.name, `after the dialog the focus is on "${back.id}", not ${first.name}`);
    // Escape and Enter close it too, the focus back on the button pressed.
    for (const key of ['Escape', 'Enter']) {
      await page.evaluate(() => window.mirrorGrayTest.failAllocation(1));
      await clickOn(session, geometry, program.table)(first);
      await page.waitForFunction(() => document.getElementById('message')?.open,
        { timeout: WAIT_MS, polling: 10 });
      await page.evaluate(() => window.mirrorGrayTest.failAllocation(0));
      await page.keyboard.press(key);
      await page.waitForFunction(() => !document.getElementById('message').open,
        { timeout: WAIT_MS, polling: 10 }).catch(() => {
        throw new Failure(`${key} leaves the dialog open`);
      });
      const after = await focusOf(page);
      check(after.id === first.name, `after ${key} the focus is on "${after.id}", not ${first.name}`);
    }
    await checkPresses(session, program, geometry, clickOn(session, geometry, program.table), [second]);
    // The page reports the failure in its dialog; nothing else may complain.
    await session.checkNoErrors();
  });
}

// The message dialog's text once it is open.
async function openMessage(page) {
  await page.waitForFunction(() => document.getElementById('message')?.open, { timeout: WAIT_MS, polling: 10 });
  return page.evaluate(() => document.getElementById('message-text').textContent);
}

// OK on the open dialog, by the mouse, until the dialog has closed or shows its next message.
async function pressOk(page) {
  const box = await page.evaluate(() => {
    const { left, top, width, height } = document.getElementById('message-ok').getBoundingClientRect();
    return { left, top, width, height };
  });
  const ok = centre(box);
  await page.mouse.click(ok.x, ok.y);
  await page.waitForFunction(() => { const dialog = document.getElementById('message');
    return !dialog.open || document.activeElement === document.getElementById('message-ok'); },
  { timeout: WAIT_MS, polling: 10 });
}

// Two handlers that fail in one turn of the event loop queue two messages at once: the dialog
// shows the first, OK shows the second, OK closes it, and the next press works. Only the page's
// own script can press twice in one turn (the modal dialog keeps the input from a second button),
// so here the buttons' own click() presses them.
async function twoMessages(t) {
  const { program } = t;
  const { table } = program;
  await onTestBuild(t, async (session, geometry) => {
    const { page } = session;
    const [first, second, third] = table.buttons;
    await page.evaluate((ids) => {
      for (const id of ids) {
        window.mirrorGrayTest.failAllocation(1);
        document.getElementById(id).click();
      }
      window.mirrorGrayTest.failAllocation(0);
    }, [first.name, second.name]);
    const shown = [];
    for (let i = 0; i < 2; i++) {
      const text = await openMessage(page).catch(() => null);
      check(text !== null, `the dialog showed ${shown.length} of two messages: ${JSON.stringify(shown)}`);
      shown.push(text);
      await pressOk(page);
    }
    check(shown.every((text) => /^Not enough memory/.test(text)), `the dialog said ${JSON.stringify(shown)}`);
    check(!(await page.evaluate(() => document.getElementById('message').open)),
      'the dialog is open after OK on both messages');
    await checkPresses(session, program, geometry, clickOn(session, geometry, table), [third]);
    await session.checkNoErrors();
  });
}

// An error of no family of the program's that escapes an event ends the program, as on the
// desktops: once the event is over its message is shown, the form is gone from the page, and
// the page says that the program is over.
async function escapedError(t) {
  await onTestBuild(t, async (session) => {
    const { page } = session;
    await page.evaluate(() => window.mirrorGrayTest.escapeFromEvent());
    await page.waitForFunction(() => document.documentElement.dataset.program !== 'running',
      { timeout: WAIT_MS, polling: 10 }).catch(() => {});
    const after = await page.evaluate(() => ({
      state: document.documentElement.dataset.program,
      dialog: document.getElementById('message').open,
      controls: [...document.querySelectorAll('.form canvas, .form button')].map((e) => e.id),
    }));
    check(after.state === 'failed', `after the error the page says data-program="${after.state}", not "failed"`);
    check(after.dialog, 'after the error no message is shown');
    check(after.controls.length === 0, `after the error the page still shows ${after.controls.join(', ')}`);
  });
}

// A click that leaves the focus where it was, as Safari's on a button: the dialog of the failing
// press gives the focus back to the button pressed, not to the one that had it. The mouse's press
// is kept from focusing the form's buttons, which is all that such a click differs by.
async function unfocusingClick(t) {
  const { program } = t;
  const { table } = program;
  await onTestBuild(t, async (session, geometry) => {
    const { page } = session;
    const [first, second] = table.buttons;
    await page.evaluate(() => {
      document.addEventListener('mousedown', (event) => {
        if (event.target.closest('.form > button')) event.preventDefault();
      }, true);
      window.mirrorGrayFocused = [];
      document.addEventListener('focusin', (event) => window.mirrorGrayFocused.push(event.target.id));
    });
    await page.evaluate(() => window.mirrorGrayTest.failAllocation(1));
    await clickOn(session, geometry, table)(second);
    await openMessage(page);
    await page.evaluate(() => window.mirrorGrayTest.failAllocation(0));
    const focused = await page.evaluate(() => window.mirrorGrayFocused);
    check(!focused.includes(second.name), `the click focused ${second.name}, as a click in Safari does not`);
    await pressOk(page);
    // The dialog gives the focus back as it closes, and the page moves it after, on its close event.
    await page.waitForFunction((id) => document.activeElement?.id === id, { timeout: 2000, polling: 10 },
      second.name).catch(() => {});
    const back = await focusOf(page);
    check(back.id === second.name, `after the dialog the focus is on "${back.id}", not ${second.name}, ` +
      `which was pressed while ${first.name} kept the focus`);
    await session.checkNoErrors();
  });
}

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
  check(state === failed, `the page says data-program="${state}", not "${failed}"`);
  check(failure.says.test(text), `the page says "${text}"`);
  // Another case with the same reason is no other reason.
  const others = FAILURES.filter((other) => other.says.source !== failure.says.source && other.says.test(text));
  check(others.length === 0, `the page gives the reason of ${others.map((o) => o.name).join(', ')}: "${text}"`);
  const shot = await screen(page);
  const background = pixelAt(shot, 0, 0).join();
  let inked = 0;
  for (let y = 0; y < shot.height; y += 2) {
    for (let x = 0; x < shot.width; x += 2) inked += pixelAt(shot, x, y).join() !== background;
  }
  check(inked > 100, 'the screen is blank');
}

// Two reasons, found one after the other: the module missing, and once the page says so, its
// script missing as well (the browser's requests for it are held until then, and answered with a
// 404). The page keeps the reason it found first.
async function secondReason(t) {
  const [first, second] = ['the module missing', "the module's script missing"]
    .map((name) => FAILURES.find((failure) => failure.name === name));
  const server = await serve(t.folders.site,
    { ...first.server, missing: builtName(t.folders.site, first.server.missing) });
  try {
    const session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
    try {
      const { page } = session;
      if (typeof page.setRequestInterception !== 'function') {
        throw new Cannot(`${t.browser.name}'s driver cannot hold the page's requests`);
      }
      const script = builtName(t.folders.site, second.server.missing);
      const held = [];
      let refused = 0;
      let release = null;
      const released = new Promise((resolve) => { release = resolve; });
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (!request.url().endsWith(`/${script}`)) {
          request.continue();
          return;
        }
        held.push(released.then(async () => {
          await request.respond({ status: 404, contentType: 'text/plain', body: 'Not Found' });
          refused++;
        }));
      });
      await page.goto(server.url, { waitUntil: 'domcontentloaded' });
      await checkFailureShown(page, first);
      release();
      // The script refused, the page asks for it again to say why; then its reason is found.
      const deadline = Date.now() + WAIT_MS;
      while (refused < 2 && Date.now() < deadline) await sleep(20);
      await Promise.all(held);
      check(refused >= 2, `the page asked for ${script} ${refused} times, not again after it was refused`);
      // Long enough for the answer to reach the page's script.
      await sleep(500);
      await checkFailureShown(page, first);
    } finally {
      await session.close();
    }
  } finally {
    await server.close();
  }
}

async function cannotRun(t, failure, how) {
  const launched = how.args || how.prefs ? t.launch(how) : null;
  const missing = failure.server?.missing && builtName(t.folders.site, failure.server.missing);
  const server = failure.file ? null : await serve(t.folders.site, { ...failure.server, missing });
  try {
    const session = await openPage(launched ?? t.browser, { ...t.viewport, deviceScaleFactor: 1 });
    try {
      const url = server ? server.url : pathToFileURL(path.join(t.folders.site, 'index.html')).href;
      await session.page.goto(url, { waitUntil: 'load' });
      if (how.runs) await waitForProgram(session.page);
      else await checkFailureShown(session.page, failure);
    } finally {
      await session.close();
    }
  } finally {
    await server?.close();
    await launched?.close();
  }
}

export default async function failures(t) {
  await t.step("a failing handler's dialog, then the next press", () => failingHandler(t));
  await t.step('two messages queued at once', () => twoMessages(t));
  await t.step('the focus after the dialog of a click that left it where it was', () => unfocusingClick(t));
  await t.step('a second reason after the first', () => secondReason(t));
  await t.step('an error that escapes an event', () => escapedError(t));
  for (const failure of FAILURES) {
    const how = failure.browsers ? failure.browsers[t.browser.name] : {};
    if (!how) continue;
    await t.step(failure.name, () => cannotRun(t, failure, how));
  }
}
