// The service worker: after one visit the program opens with the network cut; and a new build
// deployed behind long cache lifetimes runs at the first reload, with the worker keeping to the
// site's files.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, Failure, sleep, WAIT_MS } from '../harness/check.mjs';
import { openPage } from '../harness/browser.mjs';
import { checkPresses, clickOn, openProgram, waitForProgram } from '../harness/program.mjs';
import { serve } from '../harness/server.mjs';

const YEAR_S = 365 * 24 * 3600;
const DAY_MS = 24 * 3600 * 1000;

// After one visit the program opens with the network cut: the server is gone as well.
async function offline(t) {
  const { program } = t;
  const server = await serve(t.folders.site);
  let session = null;
  try {
    session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
    const { page } = session;
    await openProgram(session, server.url, program);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    // A worker that does not claim the page it was installed from controls the next load.
    if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) {
      await page.reload({ waitUntil: 'load' });
      await waitForProgram(page);
    }
    await session.checkNoErrors();
    await server.close();
    await page.setOfflineMode(true);
    const geometry = await openProgram(session, server.url, program);
    await checkPresses(session, program, geometry, clickOn(session, geometry, program.table),
      [program.table.buttons[0]]);
    await session.checkNoErrors();
  } finally {
    await session?.close();
    await server.close();
  }
}

// The build that a site's service worker is named for.
function buildOf(site) {
  const worker = fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8');
  const build = /var BUILD = '([0-9a-f]+)'/.exec(worker);
  check(build, `${site}/service-worker.js names no build`);
  return build[1];
}

// The addresses a browser loads of the site at `url`: all that its service worker is to keep.
function siteAddresses(site, url) {
  const files = fs.readdirSync(site).filter((name) => !/\.(gz|br)$/.test(name) &&
                                                      name !== 'service-worker.js');
  return ['', ...files].map((name) => new URL(name, url).href).sort();
}

// Copies a build's site into `folder` as a deployment does, each file modified `days` days ago.
function deploy(site, folder, days) {
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  const time = new Date(Date.now() - days * DAY_MS);
  for (const name of fs.readdirSync(site)) {
    fs.copyFileSync(path.join(site, name), path.join(folder, name));
    fs.utimesSync(path.join(folder, name), time, time);
  }
}

// Waits until the origin's only cache is named for `build` and holds exactly `addresses`.
async function waitForCache(page, build, addresses, what) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const held = await page.evaluate(async () => {
      const kept = {};
      for (const name of await caches.keys()) {
        kept[name] = (await (await caches.open(name)).keys()).map((request) => request.url).sort();
      }
      return kept;
    });
    const names = Object.keys(held);
    const kept = held[names.find((name) => name.includes(build))] ?? [];
    const lacking = addresses.filter((address) => !kept.includes(address));
    const besides = kept.filter((address) => !addresses.includes(address));
    if (names.length === 1 && kept.length > 0 && lacking.length + besides.length === 0) return;
    if (Date.now() > deadline) {
      throw new Failure(`${what}: the caches are ${JSON.stringify(names)}, not one for build ${build}` +
                        `; it lacks ${JSON.stringify(lacking)} and holds besides ${JSON.stringify(besides)}`);
    }
    await sleep(100);
  }
}

// Only the test build has the test's seams: which of the two builds the page runs.
async function runsTestBuild(page) {
  return page.evaluate(() => typeof window.mirrorGrayTest?.memoryBytes === 'function' &&
                             window.mirrorGrayTest.memoryBytes() > 0);
}

// A host that lets the browser keep every file for a year, the site in a folder of it and another
// site's page beside it. Deployed with files 60 days old, visited, then a new build with files 30
// days old: one reload runs the new build, whose service worker takes over with a cache of its
// own in place of the old build's. The worker keeps to the site's files: neither a file in its
// folder that is not the site's, nor the page beside it, is kept, and that page is not under it.
// With the host gone, the new build opens from the cache.
async function update(t) {
  const { program } = t;
  const { site: old, siteTest: next } = t.folders;
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-host-'));
  const folder = path.join(root, 'mirror-gray');
  fs.mkdirSync(path.join(root, 'other'));
  fs.writeFileSync(path.join(root, 'other', 'page.html'),
    '<!DOCTYPE html>\n<title>Another site</title>\n<link rel="icon" href="data:,">\n' +
    '<p>Another site on the same host.</p>\n');
  deploy(old, folder, 60);
  const host = await serve(root, { cacheFor: YEAR_S });
  const url = new URL('mirror-gray/', host.url).href;
  let session = null;
  try {
    session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
    const { page } = session;
    await openProgram(session, url, program);
    check(!(await runsTestBuild(page)), 'the first build deployed is the test build');
    await waitForCache(page, buildOf(old), siteAddresses(old, url), 'after the first visit');

    deploy(next, folder, 30);
    fs.writeFileSync(path.join(folder, 'notes.txt'), 'In the folder, not a file of the site.\n');
    await page.reload({ waitUntil: 'load' });
    await waitForProgram(page);
    check(await runsTestBuild(page), 'one reload after the new build was deployed runs the old one');
    await waitForCache(page, buildOf(next), siteAddresses(next, url), 'after the new build');

    const notes = await page.evaluate(async () => {
      await (await fetch('notes.txt')).text();
      return (await caches.match('notes.txt')) !== undefined;
    });
    check(!notes, 'the service worker kept notes.txt, which is not a file of the site');
    await page.goto(new URL('other/page.html', host.url).href, { waitUntil: 'load' });
    const beside = await page.evaluate(async () => ({
      controlled: navigator.serviceWorker.controller !== null,
      kept: (await caches.match(location.href)) !== undefined }));
    check(!beside.controlled, 'the page beside the site is under its service worker');
    check(!beside.kept, 'the service worker kept the page beside the site');

    await host.close();
    const geometry = await openProgram(session, url, program);
    check(await runsTestBuild(page), 'without the host the old build opened');
    await checkPresses(session, program, geometry, clickOn(session, geometry, program.table),
      [program.table.buttons[0]]);
    await session.checkNoErrors();
  } finally {
    await session?.close();
    await host.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

export default async function serviceWorker(t) {
  await t.step('a new build at the first reload; the service worker keeps to the site', () => update(t));
  if (t.browser.can.offline) await t.step('offline after one visit', () => offline(t));
  else t.cannot(`${t.browser.name}'s driver cannot cut the network: no run offline`);
}
