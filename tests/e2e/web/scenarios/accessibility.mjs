// At each viewport of the table: axe-core's WCAG 2.2 A and AA rules before and after the
// presses, the buttons' borders and the focus ring by their contrast, in the light scheme and
// the dark (Chromium emulates it, Firefox is started in it), and in Chromium forced colours.
// --screenshots saves each viewport in the dark scheme.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { check } from '../harness/check.mjs';
import { launch, mediaOf } from '../harness/browser.mjs';
import { checkPresses, checkRing, contrastOf, focusOf, NON_TEXT_CONTRAST, waitForImage }
  from '../harness/program.mjs';
import { openView, VIEWS } from '../harness/views.mjs';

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
    session.checkNoErrors();
  } finally {
    await session.close();
  }
}

export default async function accessibility(t) {
  for (const view of VIEWS) await t.step(`${view.name} in the light scheme`, () => viewRun(t, t.browser, view));
  if (t.browser.can.media) return;
  if (t.browser.name !== 'firefox') {
    t.cannot(`${t.browser.name}'s driver can put the page in neither the dark scheme nor forced colours`);
    return;
  }
  // Firefox's driver cannot switch the scheme: a Firefox started in the dark one.
  const dark = launch('firefox', { dark: true });
  try {
    for (const view of VIEWS.filter((v) => v.dark)) {
      await t.step(`${view.name} in the dark scheme`, () => viewRun(t, dark, view));
    }
  } finally {
    await dark.close();
  }
}
