// The table of viewports from phones to a wide screen: each laid out as it asks, every button
// pressed by touch (where the driver has it) or the mouse there, with its result exact.
// --screenshots saves each after its presses.
import path from 'node:path';

import { checkPresses } from '../harness/program.mjs';
import { openView, VIEWS } from '../harness/views.mjs';

export default async function layout(t) {
  const { browser, program } = t;
  for (const view of VIEWS) {
    await t.step(`${view.name}, ${view.width} x ${view.height} at ${view.ratio}`, async () => {
      const { session, geometry, press } = await openView(t, browser, view);
      try {
        await checkPresses(session, program, geometry, press);
        if (t.options.screenshots) {
          await session.page.screenshot({ path: path.join(t.options.screenshots,
            `${browser.name}-${view.name}-${browser.scheme}.png`) });
        }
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
}
