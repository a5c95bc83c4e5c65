// Many clicks in a row (--clicks N, the test build at ratio 2): how long each takes to draw, and
// that the memory does not grow once every button has been pressed twice (their pixel memory
// is reused from then on): the WebAssembly memory and what malloc has, the JavaScript heap
// after collection, the performance marks and the DOM nodes.
import { check } from '../harness/check.mjs';
import { openPage } from '../harness/browser.mjs';
import { clickDelays, clickOn, openProgram, waitForImage, waitForResults } from '../harness/program.mjs';

// The test build's measures of memory: the WebAssembly memory's size, and where the page has it,
// what malloc has in use within it.
const MEMORY_MEASURES = { memoryBytes: 'WebAssembly memory', heapBytes: 'malloc in use' };

// How much the JavaScript heap after collection may differ between the middle and the end of
// the presses with nothing kept between: what the engine holds of its own (compiled code, type
// feedback) goes up and down by tens of KB over thousands of presses before it settles.
const JS_HEAP_NOISE = 64 * 1024;

async function measureMemory(page) {
  return page.evaluate((names) => Object.fromEntries(names.map((name) =>
    [name, window.mirrorGrayTest?.[name]?.() ?? null])), Object.keys(MEMORY_MEASURES));
}

// The JavaScript heap after a full collection, and the page's DOM nodes, as Chromium counts them.
async function measurePage(page) {
  const client = await page.createCDPSession();
  try {
    await client.send('HeapProfiler.collectGarbage');
    const { usedSize } = await client.send('Runtime.getHeapUsage');
    const { nodes } = await client.send('Memory.getDOMCounters');
    return { jsHeap: usedSize, nodes };
  } finally {
    await client.detach();
  }
}

async function clicks(t, count) {
  const { program } = t;
  const { table } = program;
  const session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 2 }, count);
  try {
    const { page } = session;
    const geometry = await openProgram(session, t.servers.siteTest.url, program);
    const click = clickOn(session, geometry, table);
    const settled = Math.min(count, 2 * table.buttons.length);
    let before = null;
    let pageBefore = null;
    for (let i = 0; i < count; i++) {
      const button = table.buttons[i % table.buttons.length];
      await click(button);
      session.presses.made(button);
      await waitForResults(page, i + 1);
      if (i === settled - 1) before = await measureMemory(page);
      if (i === Math.max(1, Math.floor(count / 2)) - 1) pageBefore = { ...await measurePage(page), at: i + 1 };
    }
    const after = await measureMemory(page);
    const pageAfter = await measurePage(page);
    await waitForImage(page, geometry.result, session.presses.shows.result, geometry.ratio, `click ${count}`);
    const delays = (await clickDelays(page, 0)).sort((a, b) => a - b);
    const at = (q) => delays[Math.min(delays.length - 1, Math.floor(q * delays.length))].toFixed(1);
    t.figure(`${count} clicks at ratio 2: click to result drawn median ${at(0.5)} ms, ` +
             `90th percentile ${at(0.9)} ms, most ${at(1)} ms`);
    for (const [name, what] of Object.entries(MEMORY_MEASURES)) {
      if (before[name] === null) {
        t.figure(`${what}: not measured (the test build has no mirrorGrayTest.${name})`);
        continue;
      }
      t.figure(`${what}: ${before[name]} bytes after ${settled} clicks, ${after[name]} after ${count}`);
      check(after[name] <= before[name], `${what} grew from ${before[name]} to ${after[name]} bytes`);
    }
    t.figure(`JavaScript heap after collection: ${pageBefore.jsHeap} bytes after ${pageBefore.at} clicks, ` +
             `${pageAfter.jsHeap} after ${count}; DOM nodes ${pageBefore.nodes}, then ${pageAfter.nodes}`);
    const marksLeft = await page.evaluate(() => performance.getEntriesByType('mark').length);
    check(marksLeft <= 2, `${marksLeft} performance marks are kept after ${count} clicks`);
    check(pageAfter.jsHeap <= pageBefore.jsHeap + JS_HEAP_NOISE,
      `the JavaScript heap grew from ${pageBefore.jsHeap} to ${pageAfter.jsHeap} bytes`);
    check(pageAfter.nodes <= pageBefore.nodes, `the DOM nodes grew from ${pageBefore.nodes} to ${pageAfter.nodes}`);
    await session.checkNoErrors();
  } finally {
    await session.close();
  }
}

export default async function memory(t) {
  const count = t.options.clicks;
  if (count === 0) {
    t.cannot('no --clicks given: nothing to count');
    return;
  }
  if (!t.browser.can.heap) {
    t.cannot(`${t.browser.name}'s driver measures neither the JavaScript heap nor the DOM nodes`);
    return;
  }
  await t.step(`${count} clicks`, () => clicks(t, count));
}
