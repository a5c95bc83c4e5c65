// The keys and the focus at the desktop's viewport: a table of keys from each button (Space and
// Enter press it, Tab and Shift+Tab go between the buttons and out of the program), the ring on
// every button the keys reach, and a double click and Ctrl+A, which select none of the captions.
import { check } from '../harness/check.mjs';
import { openPage } from '../harness/browser.mjs';
import { buttonCentre, checkPresses, checkRing, focusOf, openProgram, pressKey, resultsDrawn, waitForResults }
  from '../harness/program.mjs';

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

async function keyRow(session, program, geometry, row) {
  const { page } = session;
  const { table } = program;
  const from = table.buttons.at(row.on);
  await page.evaluate((id) => document.getElementById(id).focus(), from.name);
  if (row.presses !== undefined) {
    const button = table.buttons[row.presses];
    check(button === from, `the table of keys presses ${button.name} from ${from.name}`);
    await checkPresses(session, program, geometry, () => pressKey(page, row.key), [button]);
    return;
  }
  await pressKey(page, row.key);
  const focus = await focusOf(page);
  const wanted = typeof row.focus === 'string' ? row.focus : table.buttons[row.focus].name;
  check(focus.id === wanted, `moved the focus to "${focus.id}", not ${wanted}`);
  if (focus.inForm) checkRing(focus, true, 'the key');
}

// Keys that show no focus ring when pressed alone, as on the desktops: Shift on its way to
// Shift+Tab, Control or Meta before a shortcut.
const QUIET_KEYS = ['Shift', 'Control', 'Meta'];

// The first button focused at load keeps its ring hidden through each quiet key alone, and the
// focus stays on it; the next key shows the ring.
async function checkQuietKeys(t, program) {
  const first = program.table.buttons[0];
  const session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    await openProgram(session, t.servers.site.url, program);
    await page.evaluate(() => {
      window.mirrorGrayKeysSeen = [];
      document.addEventListener('keydown', (event) => window.mirrorGrayKeysSeen.push(event.key), true);
    });
    for (const key of QUIET_KEYS) {
      await page.keyboard.press(key);
      const seen = await page.evaluate(() => window.mirrorGrayKeysSeen.splice(0).join('+'));
      if (seen !== key) {
        t.cannot(`${t.browser.name}'s driver sends ${seen || 'no key'} for ${key} alone: the keys after it untried`);
        break;
      }
      const focus = await focusOf(page);
      check(focus.id === first.name, `${key} alone moved the focus to "${focus.id}"`);
      checkRing(focus, false, `after ${key} alone`);
    }
    await page.keyboard.press('Tab');
    checkRing(await focusOf(page), true, `Tab after ${QUIET_KEYS.join(', ')}`);
    await session.checkNoErrors();
  } finally {
    await session.close();
  }
}

// A double click on a button, and Ctrl+A on the page, select none of the captions.
async function checkNothingSelected(session, table, geometry) {
  const { page } = session;
  const button = table.buttons.at(-1);
  const point = buttonCentre(geometry, table, button);
  const results = await resultsDrawn(page);
  await page.mouse.click(point.x, point.y, { count: 2 });
  session.presses.made(button);
  session.presses.made(button);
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

export default async function keys(t) {
  const { program } = t;
  const { table } = program;
  const session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    let geometry = null;
    await t.step('the page opened', async () => {
      geometry = await openProgram(session, t.servers.site.url, program);
      // A button before the program and one after it, for the focus to leave to.
      await page.evaluate(() => {
        for (const [where, at] of [['before', 'prepend'], ['after', 'append']]) {
          const button = document.createElement('button');
          button.id = where;
          button.textContent = `${where} the program`;
          document.body[at](button);
        }
      });
    });
    if (!geometry) return;
    for (const row of KEYS) {
      await t.step(`${row.key} on ${table.buttons.at(row.on).name}`, () => keyRow(session, program, geometry, row));
    }
    await page.evaluate(() => ['before', 'after'].forEach((id) => document.getElementById(id).remove()));
    await t.step('a double click and Ctrl+A select nothing', () => checkNothingSelected(session, table, geometry));
    await t.step('no errors', () => session.checkNoErrors());
  } finally {
    await session.close();
  }
  await t.step(`${QUIET_KEYS.join(', ')} alone show no ring`, () => checkQuietKeys(t, program));
}
