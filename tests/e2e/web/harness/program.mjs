// The program on the page: where its areas and buttons are, what they show on the screen in
// device pixels, and pressing its buttons.
import { check, Failure, WAIT_MS } from './check.mjs';
import { PICTURE_SHOWN, screen } from './browser.mjs';
import { pixelAt } from './png.mjs';
import { checkLayout } from './layout.mjs';

// Room for the form at its size and the margins around it.
const VIEWPORT_BEYOND_THE_FORM = { width: 18, height: 65 };
export const DESKTOP = { layout: 'defined' };

export function desktopViewport(table) {
  return { width: table.bounds[2] + VIEWPORT_BEYOND_THE_FORM.width,
           height: table.bounds[3] + VIEWPORT_BEYOND_THE_FORM.height };
}

// Where the screen differs from `image` scaled by `ratio` by the floor rule, in the canvas whose
// backing store of `canvas.width` x `canvas.height` device pixels has its top left corner at
// device pixel `canvas.x, canvas.y`; null where it does not. Device pixels whose source pixel is
// past the image's edge are not the image's.
export function differenceAt(shot, canvas, image, ratio) {
  const width = Math.min(canvas.width, Math.ceil(image.width * ratio));
  const height = Math.min(canvas.height, Math.ceil(image.height * ratio));
  if (canvas.x < 0 || canvas.y < 0 || canvas.x + width > shot.width || canvas.y + height > shot.height) {
    return `the canvas's ${width} x ${height} device pixels at (${canvas.x}, ${canvas.y}) are off the screen`;
  }
  for (let y = 0; y < height; y++) {
    const sourceY = Math.floor(y / ratio);
    if (sourceY >= image.height) break;
    for (let x = 0; x < width; x++) {
      const sourceX = Math.floor(x / ratio);
      if (sourceX >= image.width) break;
      const source = 3 * (sourceY * image.width + sourceX);
      const shown = 3 * ((canvas.y + y) * shot.width + canvas.x + x);
      if (image.rgb[source] !== shot.rgb[shown] || image.rgb[source + 1] !== shot.rgb[shown + 1] ||
          image.rgb[source + 2] !== shot.rgb[shown + 2]) {
        const wanted = [...image.rgb.subarray(source, source + 3)];
        return `device pixel (${x}, ${y}) shows ${pixelAt(shot, canvas.x + x, canvas.y + y)} ` +
               `instead of ${wanted}`;
      }
    }
  }
  return null;
}

// The page's layout in CSS pixels: each control's box and font size, the pictures' scale (1 at
// their own size) and which layout the page chose, each canvas's backing store (its size in
// device pixels) and name, the viewport and how far the page reaches.
export async function layoutOf(page, table) {
  const names = ['Form1', table.picture.name, table.result.name, ...table.buttons.map((b) => b.name)];
  return page.evaluate((ids) => {
    const boxes = {};
    for (const id of ids) {
      const element = document.getElementById(id);
      if (!element) return { missing: id };
      const { left, top, width, height } = element.getBoundingClientRect();
      boxes[id] = { left, top, width, height, font: parseFloat(getComputedStyle(element).fontSize) };
      if (element instanceof HTMLCanvasElement) {
        boxes[id].backing = { width: element.width, height: element.height };
        boxes[id].role = element.getAttribute('role');
        boxes[id].label = element.getAttribute('aria-label');
      }
    }
    const root = document.documentElement;
    const form = document.getElementById('Form1');
    return { boxes, ratio: devicePixelRatio, scale: Number(form.dataset.scale), kind: form.dataset.layout,
             viewport: { width: root.clientWidth, height: root.clientHeight },
             reach: { width: root.scrollWidth, height: root.scrollHeight },
             title: document.title, focused: document.activeElement && document.activeElement.id,
             announced: document.getElementById('announcement')?.textContent };
  }, names);
}

// Where a canvas's backing store lies on the screen, in device pixels.
function canvasOnScreen(box, ratio) {
  return { x: Math.round(box.left * ratio), y: Math.round(box.top * ratio), ...box.backing };
}

// Where the page's canvases are on the screen and at which ratio, from its layout.
export function geometryOf(layout, table) {
  return {
    ratio: layout.ratio * layout.scale,
    picture: canvasOnScreen(layout.boxes[table.picture.name], layout.ratio),
    result: canvasOnScreen(layout.boxes[table.result.name], layout.ratio),
    layout,
    formScale: layout.scale,
  };
}

export async function waitForProgram(page) {
  await page.waitForFunction(() => document.documentElement.dataset.program !== 'starting',
    { timeout: WAIT_MS, polling: 20 });
  const state = await page.evaluate(() => document.documentElement.dataset.program);
  check(state === 'running', `the page says data-program="${state}" instead of "running"`);
}

export async function marks(page, name) {
  return page.evaluate((mark) => performance.getEntriesByName(mark).map((entry) => entry.startTime), name);
}

export async function resultsDrawn(page) {
  return page.evaluate(() => window.mirrorGrayWatch.results);
}

// The handle that waiting returns is let go at once: the browser keeps what it points to until then.
export async function waitForResults(page, count) {
  const handle = await page.waitForFunction((n) => window.mirrorGrayWatch.results >= n,
    { timeout: WAIT_MS, polling: 10 }, count);
  await handle.dispose();
}

// Click to result drawn, in ms, for the clicks from the `from`th on.
export async function clickDelays(page, from) {
  return page.evaluate((first) => {
    const watch = window.mirrorGrayWatch;
    const delays = [];
    for (let i = first; i < Math.min(watch.clicks, watch.results); i++) {
      const at = i % watch.clickTimes.length;
      delays.push(watch.resultTimes[at] - watch.clickTimes[at]);
    }
    return delays;
  }, from);
}

// Screenshots until the area shows `image`, as a frame may come between the draw and the screen;
// returns the screenshot that shows it.
export async function waitForImage(page, origin, image, ratio, what) {
  const deadline = Date.now() + 3000;
  for (;;) {
    const shot = await screen(page);
    const difference = differenceAt(shot, origin, image, ratio);
    if (difference === null) return shot;
    if (Date.now() > deadline) throw new Failure(`${what}: ${difference}`);
  }
}

export function centre(box) {
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

// `canvas`'s backing store holds `image` at `ratio`, rounded up, so that by the floor rule every
// source column and row is on the screen where the ratio is 1 or more. (Below 1 the rule must
// skip some: there are fewer device pixels than source pixels.)
export function checkCovers(canvas, image, ratio, what) {
  const least = (length) => Math.ceil(length * ratio - 1e-4);
  const columns = Math.floor((canvas.width - 1) / ratio) + 1;
  const rows = Math.floor((canvas.height - 1) / ratio) + 1;
  check(canvas.width >= least(image.width) && canvas.height >= least(image.height) &&
        (ratio < 1 || (columns >= image.width && rows >= image.height)),
  `${what}: ${canvas.width} x ${canvas.height} device pixels at ${ratio} show ${columns} x ${rows} ` +
  `of its ${image.width} x ${image.height} pixels`);
}

// The presses made in one window so far, and what the oracle says that window must show after
// them: whatever a press starts from, the test does not decide it.
export class Presses {
  constructor(program) {
    this.program = program;
    this.names = [];
  }

  made(button) {
    this.names.push(button.name);
  }

  // {picture, result}, each {width, height, rgb}; result null before any press.
  get shows() {
    return this.program.windowAfter(this.names);
  }

  // What the window must show once `button` is pressed too, for a press not yet made.
  after(button) {
    return this.program.windowAfter([...this.names, button.name]);
  }
}

// Opens the page and checks it before any press; returns where its areas are on the screen. From
// here on `session.presses` holds the presses made in this window.
export async function openProgram(session, url, program, view = DESKTOP) {
  const { page } = session;
  const { table, picture } = program;
  session.presses = new Presses(program);
  await page.goto(url, { waitUntil: 'load' });
  await waitForProgram(page);
  await page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0,
    { timeout: WAIT_MS, polling: 10 }, PICTURE_SHOWN);
  const layout = await layoutOf(page, table);
  await checkLayout(page, layout, table, view);
  const geometry = geometryOf(layout, table);
  checkCovers(geometry.picture, picture, geometry.ratio, table.picture.name);
  checkCovers(geometry.result, picture, geometry.ratio, table.result.name);
  const names = [table.picture.name, table.result.name].map((name) => layout.boxes[name]);
  check(names.every((box) => box.role === 'img') && names[0].label === 'Picture' && names[1].label === 'No picture',
    `the canvases are named ${names.map((box) => `${box.role} "${box.label}"`).join(' and ')}`);
  const shot = await waitForImage(page, geometry.picture, picture, geometry.ratio, 'the picture');
  // Inside the form's corner is the form's own colour.
  const form = layout.boxes.Form1;
  const colour = pixelAt(shot, Math.round((form.left + 2) * layout.ratio), Math.round((form.top + 2) * layout.ratio));
  const blank = { width: table.result.bounds[2], height: table.result.bounds[3],
                  rgb: Buffer.alloc(table.result.bounds[2] * table.result.bounds[3] * 3)
                    .map((_, i) => colour[i % 3]) };
  const difference = differenceAt(shot, geometry.result, blank, geometry.ratio);
  check(difference === null, `before any press the result area should be the form's colour: ${difference}`);
  return geometry;
}

// From the table, relative to where the picture is, where the form is at its own size: a
// misplaced button is missed. Laid out for the viewport, where the page put it.
export function buttonCentre(geometry, table, button) {
  if (geometry.layout.kind !== 'defined') return centre(geometry.layout.boxes[button.name]);
  const picture = geometry.layout.boxes[table.picture.name];
  const [left, top, width, height] = button.bounds;
  return { x: picture.left + left - table.picture.bounds[0] + width / 2,
           y: picture.top + top - table.picture.bounds[1] + height / 2 };
}

// Presses each button with `press` and checks both areas on the screen against what the window
// must show after the presses made so far, and what a screen reader is told: the result's name
// and the announcement.
export async function checkPresses(session, program, geometry, press, order = program.table.buttons) {
  const { page } = session;
  const { table } = program;
  for (const button of order) {
    const before = await resultsDrawn(page);
    await press(button);
    session.presses.made(button);
    await waitForResults(page, before + 1);
    const { picture, result } = session.presses.shows;
    const after = session.presses.names.join(', ');
    const shot = await waitForImage(page, geometry.result, result, geometry.ratio,
      `the result after ${after}`);
    const difference = differenceAt(shot, geometry.picture, picture, geometry.ratio);
    check(difference === null, `the picture after ${after}: ${difference}`);
    const said = `Result: ${button.caption}`;
    await page.waitForFunction((id, text) => document.getElementById('announcement').textContent === text &&
      document.getElementById(id).getAttribute('aria-label') === text,
    { timeout: WAIT_MS, polling: 10 }, table.result.name, said).catch(async () => {
      const layout = await layoutOf(page, table);
      throw new Failure(`after ${button.name} the result is named "${layout.boxes[table.result.name].label}" ` +
                        `and "${layout.announced}" is announced, not "${said}"`);
    });
  }
}

// Presses by the mouse, at the button's place.
export function clickOn(session, geometry, table) {
  return async (button) => {
    const point = buttonCentre(geometry, table, button);
    await session.page.mouse.click(point.x, point.y);
  };
}

// The focused element's id, whether it is in the form, and its focus ring: the outline's style,
// width and colour, and the colour of the form around it.
export async function focusOf(page) {
  return page.evaluate(() => {
    const focused = document.activeElement;
    const form = document.getElementById('Form1');
    const style = getComputedStyle(focused);
    return { id: focused.id, inForm: form.contains(focused), outline: style.outlineStyle,
             width: parseFloat(style.outlineWidth), colour: style.outlineColor,
             around: getComputedStyle(form).backgroundColor };
  });
}

// WCAG's least contrasts: of text, and of a control's border and the focus ring to what is
// next to them.
export const NON_TEXT_CONTRAST = 3;

// WCAG's contrast of two CSS colours given as rgb() or rgba(), or as color(srgb ...), as a
// browser gives a mixed one (a pressed button's face).
export function contrastOf(one, two) {
  const luminance = (colour) => {
    const scale = colour.startsWith('color(') ? 1 : 255;
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map(Number).map((value) => {
      const c = value / scale;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(one), luminance(two)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

export function checkRing(focus, shown, what) {
  const visible = focus.outline !== 'none' && focus.width > 0;
  check(visible === shown, `${what}: the focus ring on ${focus.id} is ${visible ? 'shown' : 'not shown'}`);
  if (!shown) return;
  const contrast = contrastOf(focus.colour, focus.around);
  // Two CSS pixels, which a browser may snap to whole device pixels.
  check(focus.width >= 1.5 && contrast >= NON_TEXT_CONTRAST,
    `${what}: the focus ring is ${focus.width} px wide with a contrast of ${contrast.toFixed(2)}`);
}

export async function pressKey(page, key) {
  const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(name === 'Space' ? ' ' : name);
  if (modifier) await page.keyboard.up(modifier);
}
