// The page at the desktop's viewport at each device pixel ratio: the picture and every button's
// result exact by the floor rule, each button by keyboard (Space and Enter in turn, Tab to the
// next) and by mouse at the place the table gives it, the title, the first button focused at
// load without a ring, no console error and each file fetched once.
import { check, Failure, sleep } from '../harness/check.mjs';
import { openPage, PICTURE_SHOWN, screen, setViewport } from '../harness/browser.mjs';
import { checkCovers, checkPresses, checkRing, clickDelays, clickOn, differenceAt, focusOf, geometryOf, layoutOf,
  marks, openProgram, waitForImage } from '../harness/program.mjs';

// Each browser at these ratios.
const RUNS = {
  chromium: [{ ratio: 1 }, { ratio: 1.25 }, { ratio: 1.5 }, { ratio: 2 }],
  firefox: [{ ratio: 1 }, { ratio: 1.5 }, { ratio: 2 }],
  webkit: [{ ratio: 1 }, { ratio: 2 }],
};
// The result that --screenshot saves, in Chromium at ratio 1.
const SCREENSHOT_AFTER = 'MirrorDiagonal';

// The form with the page's margin around it, once the result is on the screen.
async function saveScreenshot(page, geometry, result, file) {
  await waitForImage(page, geometry.result, result, geometry.ratio, 'the result to save');
  const form = geometry.layout.boxes.Form1;
  await page.screenshot({ path: file, type: 'png', clip: { x: 0, y: 0,
    width: 2 * form.left + form.width, height: 2 * form.top + form.height } });
}

async function desktopRun(t, run, name) {
  const { program, browser } = t;
  const { table } = program;
  const session = await openPage(browser, { ...t.viewport, deviceScaleFactor: run.ratio });
  try {
    const { page } = session;
    const geometry = await openProgram(session, t.servers.site.url, program);
    const shownAt = (await marks(page, PICTURE_SHOWN))[0];
    t.figure(`${name}: picture drawn ${shownAt.toFixed(0)} ms after navigation`);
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
    await checkPresses(session, program, geometry, async (button) => {
      if (index > 0) {
        await page.keyboard.press('Tab');
        const focused = await focusOf(page);
        check(focused.id === button.name, `Tab moved the focus to "${focused.id}", not ${button.name}`);
      }
      await page.keyboard.press(index++ % 2 === 0 ? ' ' : 'Enter');
      checkRing(await focusOf(page), true, `after a key on ${button.name}`);
    });
    const clicks = await page.evaluate(() => window.mirrorGrayWatch.clicks);
    const click = clickOn(session, geometry, table);
    const screenshot = browser.name === 'chromium' && run.ratio === 1 ? t.options.screenshot : null;
    await checkPresses(session, program, geometry, async (button) => {
      await click(button);
      if (screenshot && button.transform === SCREENSHOT_AFTER) {
        await saveScreenshot(page, geometry, session.presses.after(button).result, screenshot);
      }
    });
    const delays = await clickDelays(page, clicks);
    t.figure(`${name}: click to result drawn ${delays.map((ms) => ms.toFixed(1)).join(', ')} ms`);
    await session.checkNoErrors();
    if (browser.can.requests) session.checkFetchedOnce();
  } finally {
    await session.close();
  }
}

// The ratios one page goes through with its viewport's size kept, as a window moved from one
// monitor to another and on, with no resize: the page hears of the first change from what it
// watched at load, of each after it only if it watches again. Only Firefox's driver changes the
// ratio of a page without its size; Chromium's ratio is its screen's.
const RATIO_CHANGES = { firefox: [1, 1.5, 2, 1.25] };

// Both pictures whole and exact at `ratio`, as soon as the page has drawn them again.
async function waitForRatio(page, table, shows, ratio) {
  const deadline = Date.now() + 3000;
  for (;;) {
    const geometry = geometryOf(await layoutOf(page, table), table);
    let problem = null;
    try {
      check(geometry.layout.ratio === ratio, `the page has the ratio ${geometry.layout.ratio}`);
      checkCovers(geometry.picture, shows.picture, geometry.ratio, table.picture.name);
      checkCovers(geometry.result, shows.result, geometry.ratio, table.result.name);
      const shot = await screen(page);
      problem = differenceAt(shot, geometry.picture, shows.picture, geometry.ratio) ??
                differenceAt(shot, geometry.result, shows.result, geometry.ratio);
    } catch (error) {
      if (!(error instanceof Failure)) throw error;
      problem = error.message;
    }
    if (problem === null) return;
    if (Date.now() > deadline) throw new Failure(`at ratio ${ratio}: ${problem}`);
    await sleep(50);
  }
}

async function ratioChanges(t, ratios) {
  const { program, browser } = t;
  const { table } = program;
  const session = await openPage(browser, { ...t.viewport, deviceScaleFactor: ratios[0] });
  try {
    const { page } = session;
    const geometry = await openProgram(session, t.servers.site.url, program);
    await checkPresses(session, program, geometry, clickOn(session, geometry, table), [table.buttons[0]]);
    await page.evaluate(() => {
      window.mirrorGrayResizes = 0;
      window.addEventListener('resize', () => window.mirrorGrayResizes++);
    });
    for (const ratio of ratios.slice(1)) {
      await setViewport(browser, page, { ...t.viewport, deviceScaleFactor: ratio });
      await waitForRatio(page, table, session.presses.shows, ratio);
    }
    const resizes = await page.evaluate(() => window.mirrorGrayResizes);
    check(resizes === 0, `the changes of the ratio came with ${resizes} resizes`);
    await session.checkNoErrors();
  } finally {
    await session.close();
  }
}

export default async function pixels(t) {
  const ratios = RATIO_CHANGES[t.browser.name];
  if (ratios) {
    await t.step(`the ratio changed from ${ratios.join(' to ')} without a resize`, () => ratioChanges(t, ratios));
  } else {
    t.cannot(`${t.browser.name}'s driver cannot change the ratio without the viewport's size`);
  }
  for (const run of RUNS[t.browser.name]) {
    const name = `${t.browser.name} at ${run.ratio}`;
    await t.step(name, () => desktopRun(t, run, name));
  }
}
