// The viewports the page is laid out for, each opened at its ratio. `defined`: the form at its
// own size, centred in the width; `viewport`: laid out for the viewport, every control on the
// first screen. `touch` presses by touch where the driver has it; `dark` checks the dark scheme
// too, `forced` forced colours.
import { openPage } from './browser.mjs';
import { buttonCentre, openProgram } from './program.mjs';

export const VIEWS = [
  { name: 'phone', width: 390, height: 844, ratio: 3, touch: true, layout: 'viewport', dark: true, forced: true },
  { name: 'small phone', width: 360, height: 640, ratio: 2, touch: true, layout: 'viewport' },
  { name: 'phone on its side', width: 844, height: 390, ratio: 2, touch: true, layout: 'viewport', dark: true },
  { name: 'narrowest phone', width: 320, height: 568, ratio: 2, touch: true, layout: 'viewport' },
  { name: 'desktop', width: 1280, height: 800, ratio: 1, touch: false, layout: 'defined', dark: true, forced: true },
  { name: 'wide screen', width: 2560, height: 1440, ratio: 1, touch: false, layout: 'defined' },
];

// The program opened in `view`, with the press that suits it: a tap where the view is touched
// and the driver can, else the mouse.
export async function openView(t, browser, view) {
  const touch = view.touch && browser.can.touch;
  const session = await openPage(browser, { width: view.width, height: view.height,
    deviceScaleFactor: view.ratio, isMobile: touch, hasTouch: touch });
  try {
    const geometry = await openProgram(session, t.servers.site.url, t.program, view);
    const press = async (button) => {
      const point = buttonCentre(geometry, t.program.table, button);
      if (touch) await session.page.touchscreen.tap(point.x, point.y);
      else await session.page.mouse.click(point.x, point.y);
    };
    return { session, geometry, press };
  } catch (error) {
    await session.close();
    throw error;
  }
}
