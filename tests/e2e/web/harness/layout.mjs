// Where the page puts the form: at its own size where it fits, else laid out for the viewport.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { runScript } from './browser.mjs';
import { check } from './check.mjs';

// The least tap target and caption, in CSS px, that a phone's layout must give the buttons.
const LEAST_TAP = 44;
const LEAST_CAPTION_PX = 16;
// The most margin, in CSS px, that the page may leave above the form.
const MARGIN_MOST = 16;
// Layout rounds to fractions of a CSS pixel (1/64 in Chromium).
const LAYOUT_ROUNDING = 0.05;

const LAYOUT_SCRIPT = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..',
  '..', 'backends', 'web', 'page', 'layout.js'), 'utf8');

// The scale the page's own layout rule gives the pictures in this viewport, for the table's
// pictures and the page's buttons: the least a viewport's layout may show them at.
async function scaleByTheRule(page, table) {
  await runScript(page, `window.mirrorGrayLayoutRule = (function () {
    var MirrorGrayLayout;
    var LibraryManager = { library: {} };
    function mergeInto(library, entries) { MirrorGrayLayout = entries.$MirrorGrayLayout; }
    ${LAYOUT_SCRIPT}
    return MirrorGrayLayout;
  })();`);
  return page.evaluate((bounds, ids) => {
    const rule = window.mirrorGrayLayoutRule;
    const form = document.getElementById('Form1');
    const buttons = ids.map((id) => document.getElementById(id));
    const controls = { canvases: bounds.map((b) => ({ mirrorGrayBounds: b })), buttons };
    return rule.best(form, controls, rule.room()).scale;
  }, [table.picture.bounds, table.result.bounds], table.buttons.map((b) => b.name));
}

// Where the form fits at its own size: the controls where the table puts them relative to the
// picture, each canvas from the device pixel nearest its corner, covering the picture's own
// size and at most one device pixel more, the form centred in the width.
function checkDefinedLayout(layout, table) {
  const picture = layout.boxes[table.picture.name];
  const [pictureLeft, pictureTop] = table.picture.bounds;
  const devicePixel = 1 / layout.ratio + LAYOUT_ROUNDING;
  const near = (a, b, tolerance = LAYOUT_ROUNDING) => Math.abs(a - b) <= tolerance;
  for (const control of [table.picture, table.result, ...table.buttons]) {
    const box = layout.boxes[control.name];
    const [left, top, width, height] = control.bounds;
    const isCanvas = box.backing !== undefined;
    // A canvas's corner, the picture's too, goes to the nearest device pixel.
    const shown = { left: box.left - picture.left, top: box.top - picture.top };
    const placed = near(shown.left, left - pictureLeft, devicePixel) && near(shown.top, top - pictureTop, devicePixel);
    const sized = isCanvas ? box.width >= width - LAYOUT_ROUNDING && box.width <= width + devicePixel &&
                             box.height >= height - LAYOUT_ROUNDING && box.height <= height + devicePixel
                           : near(box.width, width) && near(box.height, height);
    check(placed && sized, `${control.name} is ${box.width} x ${box.height} CSS px at ` +
      `${JSON.stringify(shown)} from ${table.picture.name}, not ${width} x ${height} at ` +
      `${JSON.stringify({ left: left - pictureLeft, top: top - pictureTop })}`);
  }
  const form = layout.boxes.Form1;
  const right = layout.viewport.width - form.left - form.width;
  // The layout halves the room to a whole CSS pixel, then puts the form on a device pixel.
  const off = Math.abs(form.left - right) * layout.ratio;
  check(form.top > 0 && form.top <= MARGIN_MOST && off <= layout.ratio + 1 + LAYOUT_ROUNDING,
    `Form1 is at (${form.left}, ${form.top}), ${right} CSS px from the right: not centred at the top ` +
    `(${off.toFixed(2)} device px off)`);
  check(near(picture.left - form.left, pictureLeft, devicePixel) && near(picture.top - form.top, pictureTop, devicePixel),
    `${table.picture.name} is not at (${pictureLeft}, ${pictureTop}) in Form1`);
}

// Laid out for the viewport: every control on the first screen, none over another, the
// pictures at the scale the layout's rule gives them, the buttons big enough to tap, with
// captions big enough to read, and in the tab order as one reads them.
async function checkViewportLayout(page, layout, table) {
  const { viewport, reach } = layout;
  check(reach.width <= viewport.width && reach.height <= viewport.height,
    `the page reaches ${reach.width} x ${reach.height} CSS px in a ${viewport.width} x ${viewport.height} viewport`);
  const least = await scaleByTheRule(page, table);
  check(layout.scale >= least - 1e-9, `the pictures are at ${layout.scale} of their size, not ${least}`);
  const controls = [table.picture, table.result, ...table.buttons];
  const boxes = controls.map((control) => layout.boxes[control.name]);
  controls.forEach((control, i) => {
    const box = boxes[i];
    check(box.left >= 0 && box.top >= 0 && box.left + box.width <= viewport.width &&
          box.top + box.height <= viewport.height,
    `${control.name} at ${JSON.stringify(box)} is not all in the ${viewport.width} x ${viewport.height} viewport`);
    for (let j = 0; j < i; j++) {
      const other = boxes[j];
      check(box.left >= other.left + other.width || other.left >= box.left + box.width ||
            box.top >= other.top + other.height || other.top >= box.top + box.height,
      `${control.name} lies over ${controls[j].name}`);
    }
  });
  for (const control of [table.picture, table.result]) {
    const box = layout.boxes[control.name];
    check(box.width >= control.bounds[2] * layout.scale - LAYOUT_ROUNDING &&
          box.height >= control.bounds[3] * layout.scale - LAYOUT_ROUNDING,
      `${control.name} is ${box.width} x ${box.height} CSS px, less than its picture at ${layout.scale}`);
  }
  const buttons = table.buttons.map((button) => layout.boxes[button.name]);
  buttons.forEach((box, i) => {
    const name = table.buttons[i].name;
    check(box.width >= LEAST_TAP - LAYOUT_ROUNDING && box.height >= LEAST_TAP - LAYOUT_ROUNDING &&
          box.font >= LEAST_CAPTION_PX,
      `${name} is ${box.width} x ${box.height} CSS px with a ${box.font} px caption`);
    if (i === 0) return;
    const before = buttons[i - 1];
    check(box.top > before.top + 0.5 || (Math.abs(box.top - before.top) <= 0.5 && box.left > before.left),
      `${name} comes before ${table.buttons[i - 1].name} as one reads them`);
  });
}

// The layout that `view` asks for, or (where it names none) the one the page chose.
export async function checkLayout(page, layout, table, view) {
  check(!layout.missing, `the page has no #${layout.missing}`);
  check(layout.scale > 0 && layout.scale <= 1, `#Form1 has no data-scale in (0, 1]: ${layout.scale}`);
  const kind = view.layout ?? layout.kind;
  check(layout.kind === kind, `the page is laid out "${layout.kind}", not "${kind}"`);
  if (kind === 'defined') checkDefinedLayout(layout, table);
  else await checkViewportLayout(page, layout, table);
}
