// Every zoom step from 50 to 300 % that each browser offers, at several device pixel ratios,
// after one press: nothing scrolls, each canvas has ceil(picture x ratio) device pixels both ways
// from a whole device pixel, and every one of them shows its source pixel by the floor rule,
// whichever layout the zoomed viewport gets. A zoom divides the viewport and multiplies the
// ratio: Firefox takes each in one page, Chromium a page at each scale factor, a few at a time.
// Chromium is zoomed its own way too, by the profile's default zoom as Ctrl + plus sets it, at
// ratios 1, 1.5 and 2 in a window the form does not fit, with the scrollbars a window shows;
// and started at the product of the ratio and the zoom in the viewport that zoom leaves.
import { check, Failure, sleep } from '../harness/check.mjs';
import { openPage, screen, setViewport } from '../harness/browser.mjs';
import { checkPresses, clickOn, differenceAt, layoutOf, openProgram, pressKey } from '../harness/program.mjs';

const ZOOM_RATIOS = [1, 1.25, 1.5, 2];
const ZOOMS = {
  chromium: [0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3],
  firefox: [0.5, 0.67, 0.8, 0.9, 1, 1.1, 1.2, 1.33, 1.5, 1.7, 2, 2.4, 3],
};
// The press before the zoom.
const PRESSED = 'MirrorDiagonal';
// Chromium's own zoom: at these ratios, in the viewport of a 960 x 484 window (its toolbars
// take the rest), which the form does not fit at 100 %.
const OWN_ZOOM_RATIOS = [1, 1.5, 2];
const WINDOW_VIEWPORT = { width: 960, height: 397 };
// The zooms whose own steps Chromium is also started at, as a factor of the ratio.
const PRODUCT_ZOOMS = [1.1, 1.75];

// Where the page scrolls: the root reaches past its client area, or a scroll moves it.
async function scrolling(page) {
  return page.evaluate(() => {
    const root = document.scrollingElement;
    scrollTo(1e6, 1e6);
    const scrolled = { x: scrollX, y: scrollY };
    scrollTo(0, 0);
    const reach = { width: root.scrollWidth, height: root.scrollHeight };
    const client = { width: root.clientWidth, height: root.clientHeight };
    const moves = scrolled.x > 0 || scrolled.y > 0 || reach.width > client.width || reach.height > client.height;
    return moves ? `the page scrolls: it reaches ${reach.width} x ${reach.height} CSS px in a ` +
                   `${client.width} x ${client.height} client area (scrolled to ${scrolled.x}, ${scrolled.y})` : null;
  });
}

// `name`'s canvas from a whole device pixel, its box and its backing store ceil(image x ratio)
// device pixels both ways; where it is on the screen.
function exactCanvas(layout, name, image, ratio) {
  const box = layout.boxes[name];
  const device = (css) => css * layout.ratio;
  const wanted = { width: Math.ceil(image.width * ratio), height: Math.ceil(image.height * ratio) };
  const whole = (css) => Math.abs(device(css) - Math.round(device(css))) < 0.05;
  check(whole(box.left) && whole(box.top) && Math.round(device(box.width)) === wanted.width &&
        Math.round(device(box.height)) === wanted.height,
  `${name} covers ${device(box.width).toFixed(2)} x ${device(box.height).toFixed(2)} device pixels from ` +
  `(${device(box.left).toFixed(2)}, ${device(box.top).toFixed(2)}), not ${wanted.width} x ${wanted.height} ` +
  'from a whole device pixel');
  check(box.backing.width === wanted.width && box.backing.height === wanted.height,
    `${name} has ${box.backing.width} x ${box.backing.height} device pixels where its ${image.width} x ` +
    `${image.height} picture at ${ratio} needs ${wanted.width} x ${wanted.height}`);
  return { x: Math.round(device(box.left)), y: Math.round(device(box.top)), ...wanted };
}

// No scrolling and both pictures exact on one screenshot, as soon as the page has laid itself
// out again; what the layout was.
async function waitForExact(page, table, picture, result) {
  const deadline = Date.now() + 5000;
  for (;;) {
    const layout = await layoutOf(page, table);
    const ratio = layout.ratio * layout.scale;
    let problem = null;
    try {
      problem = await scrolling(page);
      if (problem === null) {
        const canvases = [[table.picture.name, picture], [table.result.name, result]]
          .map(([name, image]) => exactCanvas(layout, name, image, ratio));
        const shot = await screen(page);
        problem = differenceAt(shot, canvases[0], picture, ratio) ?? differenceAt(shot, canvases[1], result, ratio);
      }
    } catch (error) {
      if (!(error instanceof Failure)) throw error;
      problem = error.message;
    }
    if (problem === null) return layout;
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

// The viewport, the ratio and the layout as a line of the zoom table.
function described(layout, table) {
  const [picture, result] = [table.picture.name, table.result.name].map((name) => layout.boxes[name].backing);
  return `${layout.viewport.width} x ${layout.viewport.height} CSS px at ratio ${layout.ratio.toFixed(3)}, ` +
         `${layout.kind} at ${layout.scale.toFixed(4)}, canvases ${picture.width} x ${picture.height} and ` +
         `${result.width} x ${result.height} device pixels`;
}

// Chromium zoomed by its profile, and started at each zoom's product with the ratio: the first
// button pressed by key (the mouse takes no zoom into account), then no scrolling, both exact.
async function ownZoom(t, button) {
  const { program } = t;
  const { table } = program;
  const zoomed = OWN_ZOOM_RATIOS.flatMap((ratio) => ZOOMS.chromium.map((zoom) => ({
    what: `Chromium's own zoom at ${Math.round(zoom * 100)} % and ratio ${ratio}`,
    how: { zoom, scrollbars: true }, viewport: { ...WINDOW_VIEWPORT, deviceScaleFactor: ratio } })));
  const products = OWN_ZOOM_RATIOS.flatMap((ratio) => PRODUCT_ZOOMS.map((zoom) => {
    const factor = Math.round(ratio * zoom * 1000) / 1000;
    const viewport = { width: Math.round(WINDOW_VIEWPORT.width / zoom),
                       height: Math.round(WINDOW_VIEWPORT.height / zoom), deviceScaleFactor: factor };
    return { what: `Chromium started at ratio ${factor} in ${viewport.width} x ${viewport.height}`,
             how: { scrollbars: true }, viewport };
  }));
  await inTurns([...zoomed, ...products], 4, async ({ what, how, viewport }) => {
    await t.step(what, async () => {
      const browser = t.launch(how);
      try {
        const session = await openPage(browser, viewport);
        const geometry = await openProgram(session, t.servers.site.url, program, { layout: null });
        await checkPresses(session, program, geometry, () => pressKey(session.page, 'Space'), [button]);
        const { picture, result } = session.presses.shows;
        const layout = await waitForExact(session.page, table, picture, result);
        await session.checkNoErrors();
        t.figure(`${what}: ${described(layout, table)}, no scrolling, exact`);
      } finally {
        await browser.close();
      }
    });
  });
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
            await waitForExact(session.page, table, picture, result);
            await session.checkNoErrors();
          } finally {
            await session.close();
          }
        });
      }
      await browser.release(factor);
    });
    await ownZoom(t, table.buttons[0]);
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
          await waitForExact(session.page, table, picture, result);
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
