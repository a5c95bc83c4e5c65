// Every zoom step from 50 to 300 % that each browser offers, at several device pixel ratios,
// after one press: every source pixel of both pictures on the screen by the floor rule,
// whichever layout the zoomed viewport gets. A zoom divides the viewport and multiplies the
// ratio: Firefox takes each in one page, Chromium a page at each scale factor, a few at a time.
import { Failure, sleep } from '../harness/check.mjs';
import { openPage, screen, setViewport } from '../harness/browser.mjs';
import { checkCovers, checkPresses, clickOn, differenceAt, geometryOf, layoutOf, openProgram }
  from '../harness/program.mjs';

const ZOOM_RATIOS = [1, 1.25, 1.5, 2];
const ZOOMS = {
  chromium: [0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3],
  firefox: [0.5, 0.67, 0.8, 0.9, 1, 1.1, 1.2, 1.33, 1.5, 1.7, 2, 2.4, 3],
};
// The press before the zoom.
const PRESSED = 'MirrorDiagonal';

// Both pictures whole and exact on one screenshot, as soon as the page has laid itself out again.
async function waitForBoth(page, table, picture, result) {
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
    if (Date.now() > deadline) throw new Failure(problem);
    await sleep(50);
  }
}

// Runs `task` on each of `items`, `width` at a time.
async function inTurns(items, width, task) {
  let next = 0;
  const worker = async () => {
    while (next < items.length) await task(items[next++]);
  };
  await Promise.all(Array.from({ length: width }, worker));
}

export default async function zoom(t) {
  const { browser, program } = t;
  const { table } = program;
  if (!ZOOMS[browser.name]) {
    t.cannot(`${browser.name}'s driver cannot zoom the page`);
    return;
  }
  const steps = ZOOM_RATIOS.flatMap((ratio) => ZOOMS[browser.name].map((zoom) => ({ ratio, zoom })));
  const button = table.buttons.find((b) => b.transform === PRESSED);
  const viewportAt = ({ ratio, zoom }) => ({ width: Math.round(t.viewport.width / zoom),
    height: Math.round(t.viewport.height / zoom), deviceScaleFactor: ratio * zoom });
  const what = ({ ratio, zoom }) => `${Math.round(zoom * 100)} % at ratio ${ratio}`;
  const pressed = async (viewport) => {
    const session = await openPage(browser, viewport);
    const geometry = await openProgram(session, t.servers.site.url, program, { layout: null });
    await checkPresses(session, program, geometry, clickOn(session, geometry, table), [button]);
    return session;
  };
  if (browser.name === 'chromium') {
    const byFactor = new Map();
    for (const step of steps) {
      const factor = viewportAt(step).deviceScaleFactor;
      byFactor.set(factor, [...(byFactor.get(factor) ?? []), step]);
    }
    await inTurns([...byFactor], 3, async ([factor, group]) => {
      for (const step of group) {
        await t.step(what(step), async () => {
          const session = await pressed(viewportAt(step));
          try {
            const { picture, result } = session.presses.shows;
            await waitForBoth(session.page, table, picture, result);
            session.checkNoErrors();
          } finally {
            await session.close();
          }
        });
      }
      await browser.release(factor);
    });
  } else {
    let session = null;
    await t.step('the press before the zoom', async () => {
      session = await pressed({ ...t.viewport, deviceScaleFactor: 1 });
    });
    if (!session) return;
    try {
      for (const step of steps) {
        await t.step(what(step), async () => {
          await setViewport(browser, session.page, viewportAt(step));
          const { picture, result } = session.presses.shows;
          await waitForBoth(session.page, table, picture, result);
        });
      }
      await t.step('no errors over the zoom steps', () => session.checkNoErrors());
    } finally {
      await session.close();
    }
  }
  t.figure(`${browser.name}: every source pixel shown at ${steps.length} zoom steps and ratios ` +
           `(${ZOOMS[browser.name].map((zoom) => `${Math.round(zoom * 100)}`).join(', ')} % at ${ZOOM_RATIOS.join(', ')})`);
}
