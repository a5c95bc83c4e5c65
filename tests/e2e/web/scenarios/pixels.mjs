// The page at the desktop's viewport at each device pixel ratio: the picture and every button's
// result exact by the floor rule, each button by keyboard (Space and Enter in turn, Tab to the
// next) and by mouse at the place the table gives it, the title, the first button focused at
// load without a ring, no console error and each file fetched once.
import { check } from '../harness/check.mjs';
import { openPage, PICTURE_SHOWN } from '../harness/browser.mjs';
import { checkPresses, checkRing, clickDelays, clickOn, focusOf, marks, openProgram, waitForImage }
  from '../harness/program.mjs';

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
        await saveScreenshot(page, geometry, program.resultOf(button), screenshot);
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

export default async function pixels(t) {
  for (const run of RUNS[t.browser.name]) {
    const name = `${t.browser.name} at ${run.ratio}`;
    await t.step(name, () => desktopRun(t, run, name));
  }
}
