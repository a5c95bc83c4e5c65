// At each viewport of the table: axe-core's WCAG 2.2 A and AA rules and its best practices
// (landmarks, a heading that names the program) before and after the
// presses, the buttons' borders and the focus ring by their contrast, in the light scheme and
// the dark (Chromium emulates it, Firefox and WebKit are started in it), and in Chromium forced
// colours.
// --screenshots saves each viewport in the dark scheme.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { Cannot, check, Failure, sleep } from '../harness/check.mjs';
import { mediaOf, openPage, runScript, screen, setViewport } from '../harness/browser.mjs';
import { checkPresses, checkRing, clickOn, contrastOf, differenceAt, focusOf, geometryOf, layoutOf,
  NON_TEXT_CONTRAST, openProgram, waitForImage } from '../harness/program.mjs';
import { openView, VIEWS } from '../harness/views.mjs';

const AXE_SOURCE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa', 'best-practice'];
// WCAG's least contrast of text.
const TEXT_CONTRAST = 4.5;

// axe-core's WCAG 2.2 A and AA rules and best practices on the page as it is; each violation as
// one line.
async function checkAxe(page, what) {
  if (!(await page.evaluate(() => window.axe !== undefined))) await runScript(page, AXE_SOURCE);
  const violations = await page.evaluate(async (tags) => {
    const results = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return results.violations.map((rule) =>
      `${rule.id} (${rule.help}) at ${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  }, AXE_TAGS);
  check(violations.length === 0, `axe-core ${what}: ${violations.join('; ')}`);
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

// The form is in the system's button colours, which a browser may pair badly in a scheme (as
// WebKitGTK 2.50 does in the dark one): then the page's contrast is the browser's, not checked.
async function checkSystemColours(page, what) {
  const { text, face } = await page.evaluate(() => {
    const probe = document.createElement('div');
    document.body.appendChild(probe);
    const colourOf = (name) => {
      probe.style.color = name;
      return getComputedStyle(probe).color;
    };
    const colours = { text: colourOf('ButtonText'), face: colourOf('ButtonFace') };
    probe.remove();
    return colours;
  });
  const contrast = contrastOf(text, face);
  if (contrast < TEXT_CONTRAST) {
    throw new Cannot(`${what}: the browser's own ButtonText ${text} on its ButtonFace ${face} has a contrast ` +
                     `of ${contrast.toFixed(2)}; the page's colours, which are these, are not checked`);
  }
}

// Tab from the first button shows the ring on the second.
async function checkRingByKeyboard(page, table, what) {
  await page.evaluate((id) => document.getElementById(id).focus(), table.buttons[0].name);
  await page.keyboard.press('Tab');
  checkRing(await focusOf(page), true, what);
}

async function viewRun(t, browser, view) {
  const { program } = t;
  const { table } = program;
  const { session, geometry, press } = await openView(t, browser, view);
  try {
    const { page } = session;
    const what = `${view.name} at ${view.width} x ${view.height} in the ${browser.scheme} scheme`;
    check(await page.evaluate((scheme) => matchMedia(`(prefers-color-scheme: ${scheme})`).matches, browser.scheme),
      `${what}: the page is not in that scheme`);
    await checkSystemColours(page, what);
    await checkAxe(page, `${what} before a press`);
    await checkPresses(session, program, geometry, press);
    await checkAxe(page, `${what} after a press`);
    await checkBorders(page, table, what);
    await checkRingByKeyboard(page, table, what);
    const media = await mediaOf(browser, page);
    if (media && view.dark) {
      await media.emulate([{ name: 'prefers-color-scheme', value: 'dark' }]);
      check(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), 'no dark scheme');
      await checkAxe(page, `${what} in the dark scheme`);
      await checkBorders(page, table, `${what} in the dark scheme`);
      await checkRingByKeyboard(page, table, `${what} in the dark scheme`);
      await waitForImage(page, geometry.result, session.presses.shows.result, geometry.ratio,
        `${what} in the dark scheme`);
      if (t.options.screenshots) {
        await page.screenshot({ path: path.join(t.options.screenshots, `${browser.name}-${view.name}-dark.png`) });
      }
      await media.emulate([]);
    }
    if (media && view.forced) {
      await media.emulate([{ name: 'forced-colors', value: 'active' }]);
      check(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), 'no forced colours');
      await checkForcedColours(page, table);
      await media.emulate([]);
    }
    await media?.close();
    if (browser.scheme === 'dark' && t.options.screenshots) {
      await page.screenshot({ path: path.join(t.options.screenshots, `${browser.name}-${view.name}-dark.png`) });
    }
    await session.checkNoErrors();
  } finally {
    await session.close();
  }
}

// What the live region says, as a screen reader hears it: a region is read when its words change
// to new ones, so each change to words (from other words or none) is one saying. Kept in the page
// from now on.
async function listenToAnnouncements(page) {
  await page.evaluate(() => {
    const region = document.getElementById('announcement');
    const said = [];
    let last = region.textContent;
    new MutationObserver(() => {
      if (region.textContent !== last && region.textContent !== '') said.push(region.textContent);
      last = region.textContent;
    }).observe(region, { childList: true, characterData: true, subtree: true });
    window.mirrorGraySaid = said;
  });
}

const announcements = (page) => page.evaluate(() => [...window.mirrorGraySaid]);

// The live region as the browser hands it to a screen reader: polite, neither hidden from it nor
// out of the accessibility tree, and saying `said`. Chromium's own tree gives how it is exposed;
// elsewhere the page's markup and style.
async function checkLiveRegion(session, said) {
  const { page } = session;
  const region = await page.evaluate(() => {
    const element = document.getElementById('announcement');
    const style = getComputedStyle(element);
    return { live: element.getAttribute('aria-live'), role: element.getAttribute('role'),
             hidden: element.hidden || element.closest('[aria-hidden="true"]') !== null ||
                     style.display === 'none' || style.visibility === 'hidden',
             text: element.textContent };
  });
  check(region.live === 'polite' && region.role === null,
    `the announcement's region is aria-live="${region.live}" with role ${region.role}, not a polite region`);
  check(!region.hidden, 'the announcement\'s region is hidden from screen readers');
  check(region.text === said, `the announcement's region says "${region.text}", not "${said}"`);
  if (session.browser.name !== 'chromium') return;
  const client = await page.createCDPSession();
  try {
    const { root } = await client.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await client.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#announcement' });
    const { nodes } = await client.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
    const node = nodes[0];
    const live = node.properties?.find((property) => property.name === 'live')?.value.value;
    check(!node.ignored, 'the announcement\'s region is left out of the accessibility tree');
    check(live === 'polite', `the accessibility tree has the announcement's region ${live ?? 'not live'}, not polite`);
  } finally {
    await client.detach();
  }
}

// The same button pressed twice in a row, at the desktop's viewport: the right result each time,
// and said again by a polite live region.
async function pressedTwice(t) {
  const { program } = t;
  const button = program.table.buttons[0];
  const session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    const geometry = await openProgram(session, t.servers.site.url, program);
    await listenToAnnouncements(page);
    await checkPresses(session, program, geometry, clickOn(session, geometry, program.table), [button, button]);
    const said = `Result: ${button.caption}`;
    const heard = await announcements(page);
    check(heard.length === 2 && heard.every((words) => words === said),
      `two presses of ${button.name} said ${JSON.stringify(heard)}, not "${said}" twice`);
    await checkLiveRegion(session, said);
    await session.checkNoErrors();
  } finally {
    await session.close();
  }
}

// Both pictures exact on the screen, as soon as the page has laid itself out again; returns where
// they are.
async function waitForPictures(page, program, shows) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const geometry = geometryOf(await layoutOf(page, program.table), program.table);
    const shot = await screen(page);
    const problem = differenceAt(shot, geometry.picture, shows.picture, geometry.ratio) ??
                    differenceAt(shot, geometry.result, shows.result, geometry.ratio);
    if (problem === null) return geometry;
    if (Date.now() > deadline) throw new Failure(`after the resize: ${problem}`);
    await sleep(50);
  }
}

// A press, then the window resized to a phone's viewport, which draws both canvases again: the
// result keeps the name the press gave it, the picture its own, and nothing is said again.
async function resizedAfterPress(t) {
  const { program } = t;
  const { table } = program;
  const button = table.buttons.at(-1);
  const session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    const geometry = await openProgram(session, t.servers.site.url, program);
    await listenToAnnouncements(page);
    await checkPresses(session, program, geometry, clickOn(session, geometry, table), [button]);
    const phone = VIEWS.find((view) => view.layout === 'viewport');
    await setViewport(t.browser, page, { width: phone.width, height: phone.height, deviceScaleFactor: 1 });
    const resized = await waitForPictures(page, program, session.presses.shows);
    check(resized.layout.kind === 'viewport', `at ${phone.width} x ${phone.height} the page keeps the ` +
      `${resized.layout.kind} layout`);
    const names = [table.picture.name, table.result.name].map((name) => resized.layout.boxes[name].label);
    const said = `Result: ${button.caption}`;
    check(names[0] === 'Picture' && names[1] === said,
      `after the resize the canvases are named "${names[0]}" and "${names[1]}", not "Picture" and "${said}"`);
    // Long enough for words that the page gives a moment later, as it does to say them again.
    await sleep(500);
    const heard = await announcements(page);
    check(heard.length === 1, `a press and a resize said ${JSON.stringify(heard)}, not "${said}" once`);
    await session.checkNoErrors();
  } finally {
    await session.close();
  }
}

export default async function accessibility(t) {
  await t.step('the same button pressed twice in a row', () => pressedTwice(t));
  await t.step("a resize after a press keeps the result's name", () => resizedAfterPress(t));
  for (const view of VIEWS) await t.step(`${view.name} in the light scheme`, () => viewRun(t, t.browser, view));
  if (t.browser.can.media) return;
  t.cannot(`${t.browser.name}'s driver cannot emulate forced colours`);
  // Nor can it switch the scheme: a browser started in the dark one.
  const dark = t.launch({ dark: true });
  try {
    for (const view of VIEWS.filter((v) => v.dark)) {
      await t.step(`${view.name} in the dark scheme`, () => viewRun(t, dark, view));
    }
  } finally {
    await dark.close();
  }
}
