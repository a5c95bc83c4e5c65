// The table of viewports from phones to a wide screen: each laid out as it asks, every button
// pressed by touch (where the driver has it) or the mouse there, with its result exact, and
// where the page sizes the buttons, every caption whole inside its button. Then the viewports
// on either side of the form's own size with its margins, each reached from a larger one as a
// window is made smaller: the form at its own size only where the margins fit all round, and
// no scrolling either way. --screenshots saves each view after its presses.
import path from 'node:path';

import { check } from '../harness/check.mjs';
import { openPage, setViewport } from '../harness/browser.mjs';
import { checkPresses, layoutOf, openProgram } from '../harness/program.mjs';
import { builtName } from '../harness/server.mjs';
import { openView, VIEWS } from '../harness/views.mjs';

// The page's margin around the form at its own size, in CSS px.
const MARGIN = 8;
// Viewports in CSS px beyond the form's own size, in turn, and the layout each must get.
// Each viewport is the form's size and `beyond`, in whole CSS px; `fits` makes it the least that
// holds the form with its margins in whole device pixels at the ratio, and the `beyond` is then
// taken from that.
const AROUND_THE_FORM = [
  { fits: true, beyond: [0, 0], layout: 'defined' },
  { fits: true, beyond: [-1, 0], layout: 'viewport' },
  { fits: true, beyond: [0, -1], layout: 'viewport' },
  { beyond: [MARGIN, MARGIN], layout: 'viewport' },
  { beyond: [0, 0], layout: 'viewport' },
  { beyond: [200, 200], layout: 'defined' },
];
// The least whole CSS length whose device pixels hold `length` CSS px at `ratio` in whole device
// pixels, as the page lays out.
function leastHolding(length, ratio) {
  return Math.ceil(Math.ceil(length * ratio - 1e-6) / ratio - 1e-6);
}
// At a ratio whose margins are whole device pixels, and one whose are not.
const AROUND_RATIOS = [1, 1.5];
// Where the page is first opened before the viewports around the form.
const LARGE = { width: 2000, height: 1200 };

// Each button's caption, and whether it lies whole inside the button's border and padding.
async function captionsOf(page, table) {
  return page.evaluate((names) => names.map((name) => {
    const button = document.getElementById(name);
    const style = getComputedStyle(button);
    const inset = (side) => parseFloat(style[`border${side}Width`]) + parseFloat(style[`padding${side}`]);
    const box = button.getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(button);
    const text = range.getBoundingClientRect();
    return { name, caption: button.textContent, button: box.width, text: text.width,
             inside: text.left >= box.left + inset('Left') - 0.05 && text.right <= box.right - inset('Right') + 0.05 };
  }), table.buttons.map((button) => button.name));
}

function checkCaptions(captions, what) {
  for (const caption of captions) {
    check(caption.inside, `${what}: the caption "${caption.caption}" (${caption.text.toFixed(2)} CSS px) ` +
      `does not fit ${caption.name} (${caption.button.toFixed(2)} CSS px with its border and padding)`);
  }
}

// The page's layout once the browser has run its resize steps, which come before the
// animation frames of a rendering.
async function settledLayout(page, table) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return layoutOf(page, table);
}

// From a large viewport down to each around the form in turn, at `ratio`: the layout each gets,
// no scrolling, and the form at its own size with its margins all round.
async function aroundTheForm(t, ratio) {
  const { program } = t;
  const { table } = program;
  // Chromium with the scrollbars that a window shows, which take room where the page overflows.
  const browser = t.browser.name === 'chromium' ? t.launch({ scrollbars: true }) : t.browser;
  const session = await openPage(browser, { ...LARGE, deviceScaleFactor: ratio });
  try {
    const { page } = session;
    await openProgram(session, t.servers.site.url, program);
    const form = (await layoutOf(page, table)).boxes.Form1;
    const seen = [];
    for (const around of AROUND_THE_FORM) {
      const [width, height] = [form.width, form.height].map((side, i) => (around.fits
        ? leastHolding(side + 2 * MARGIN, ratio) : Math.round(side)) + around.beyond[i]);
      const viewport = { width, height, deviceScaleFactor: ratio };
      await setViewport(browser, page, viewport);
      const what = `${viewport.width} x ${viewport.height} at ${ratio} (the form ${form.width} x ${form.height} CSS px)`;
      const layout = await settledLayout(page, table);
      check(layout.kind === around.layout, `${what}: the page is laid out "${layout.kind}", not "${around.layout}"`);
      const { reach, viewport: client } = layout;
      check(reach.width <= client.width && reach.height <= client.height,
        `${what}: the page reaches ${reach.width} x ${reach.height} CSS px in a ${client.width} x ${client.height} client area`);
      if (layout.kind === 'defined') {
        const shown = layout.boxes.Form1;
        const right = client.width - shown.left - shown.width;
        const bottom = client.height - shown.top - shown.height;
        check(Math.min(shown.left, shown.top, right, bottom) >= MARGIN - 0.05,
          `${what}: the form is ${shown.left}, ${shown.top}, ${right} and ${bottom} CSS px from the edges, ` +
          `not ${MARGIN} at least`);
      }
      seen.push(`${viewport.width} x ${viewport.height} ${layout.kind}`);
    }
    await session.checkNoErrors();
    t.figure(`around the form at ${ratio}: ${seen.join(', ')}`);
  } finally {
    await session.close();
    if (browser !== t.browser) await browser.close();
  }
}

// The page while its module's script is held back, as on a slow network: the progress bar on
// the screen, in every viewport, and nothing that scrolls.
async function whileLoading(t, view) {
  const session = await openPage(t.browser, { width: view.width, height: view.height,
    deviceScaleFactor: view.ratio });
  try {
    const { page } = session;
    const script = builtName(t.folders.site, 'mirror-gray.js');
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (!request.url().endsWith(`/${script}`)) request.continue();
    });
    await page.goto(t.servers.site.url, { waitUntil: 'domcontentloaded' });
    const shown = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
      const bar = document.getElementById('loading');
      const box = bar.getBoundingClientRect();
      const root = document.documentElement;
      resolve({ state: root.dataset.program, visible: getComputedStyle(bar).visibility === 'visible',
                box: [box.left, box.top, box.right, box.bottom],
                scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight });
    })));
    const [left, top, right, bottom] = shown.box;
    check(shown.state === 'starting', `the page says data-program="${shown.state}" while it loads`);
    check(shown.visible && right > left && bottom > top && left >= 0 && top >= 0 &&
          right <= view.width && bottom <= view.height,
      `while it loads the progress bar is ${shown.visible ? `at ${shown.box.map(Math.round).join(', ')}` : 'hidden'}`);
    check(!shown.scrolls, 'while it loads the page scrolls');
  } finally {
    await session.close();
  }
}

export default async function layout(t) {
  const { browser, program } = t;
  if (browser.can.requests) {
    for (const view of VIEWS) {
      await t.step(`${view.name} while the module loads`, () => whileLoading(t, view));
    }
  } else {
    t.cannot(`${browser.name}'s driver cannot hold the page's requests: the page while it loads is not seen`);
  }
  for (const view of VIEWS) {
    await t.step(`${view.name}, ${view.width} x ${view.height} at ${view.ratio}`, async () => {
      const { session, geometry, press } = await openView(t, browser, view);
      try {
        await checkPresses(session, program, geometry, press);
        if (t.options.screenshots) {
          await session.page.screenshot({ path: path.join(t.options.screenshots,
            `${browser.name}-${view.name}-${browser.scheme}.png`) });
        }
        if (geometry.layout.kind === 'viewport') checkCaptions(await captionsOf(session.page, program.table), view.name);
        await session.checkNoErrors();
        const button = geometry.layout.boxes[program.table.buttons[0].name];
        const picture = geometry.layout.boxes[program.table.picture.name];
        t.figure(`${view.name} at ${view.width} x ${view.height} at ${view.ratio}: ${geometry.layout.kind} layout, ` +
          `pictures at ${geometry.formScale.toFixed(3)} (${picture.width.toFixed(1)} x ${picture.height.toFixed(1)} ` +
          `CSS px), buttons ${button.width.toFixed(0)} x ${button.height.toFixed(0)} CSS px with ${button.font} px captions`);
      } finally {
        await session.close();
      }
    });
  }
  for (const ratio of AROUND_RATIOS) {
    await t.step(`around the form with its margins at ${ratio}`, () => aroundTheForm(t, ratio));
  }
}
