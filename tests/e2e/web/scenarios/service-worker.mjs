// The service worker: after one visit the program opens with the network cut; and a second build
// deployed behind long cache lifetimes runs whole at the first reload, with or without the worker,
// which keeps exactly the site's files as the build has them.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, Failure, sleep, WAIT_MS } from '../harness/check.mjs';
import { openPage } from '../harness/browser.mjs';
import { checkPresses, clickOn, geometryOf, layoutOf, openProgram, Presses, waitForProgram } from '../harness/program.mjs';
import { serve } from '../harness/server.mjs';

const YEAR_S = 365 * 24 * 3600;
const DAY_MS = 24 * 3600 * 1000;

// The worker claims the page it was installed from: the first visit, with no reload, is under it,
// and with the network cut asks it for the site's files.
async function waitForControl(page) {
  const controlled = await page.evaluate((ms) => new Promise((resolve) => {
    if (navigator.serviceWorker.controller) resolve(true);
    navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true));
    setTimeout(() => resolve(navigator.serviceWorker.controller !== null), ms);
  }), WAIT_MS);
  check(controlled, 'the first visit is not under the service worker once it is active: it does not claim the page');
}

// After one visit the program opens with the network cut, at its address and with a query
// (as a link that tracks its visitors gives it): the server is gone as well. The first visit,
// not reloaded, keeps working offline.
async function offline(t) {
  const { program } = t;
  const server = await serve(t.folders.site);
  let session = null;
  try {
    session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
    const { page } = session;
    await openProgram(session, server.url, program);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    await waitForControl(page);
    await session.checkNoErrors();
    await server.close();
    await page.setOfflineMode(true);
    const fetched = await page.evaluate(() => fetch('manifest.webmanifest').then((answer) => answer.ok, () => false));
    check(fetched, 'the first visit, offline, did not get the manifest from the service worker');
    for (const address of [server.url, new URL('?utm=x', server.url).href]) {
      const geometry = await openProgram(session, address, program);
      await checkPresses(session, program, geometry, clickOn(session, geometry, program.table),
        [program.table.buttons[0]]);
    }
    await session.checkNoErrors();
  } finally {
    await session?.close();
    await server.close();
  }
}

// The build that a site's service worker is named for.
function buildOf(site) {
  const worker = fs.readFileSync(path.join(site, 'service-worker.js'), 'utf8');
  const build = /var BUILD\s*=\s*["']([0-9a-f]+)["']/.exec(worker);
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

// Waits until the origin's only cache is named for `build` and holds exactly `addresses`. A browser
// installs and activates a new worker in the background, on a loaded machine late: a long wait.
async function waitForCache(page, build, addresses, what) {
  const deadline = Date.now() + 9 * WAIT_MS;
  for (;;) {
    // Only the build's own cache is opened: opening one that the worker deletes meanwhile would
    // make it anew, empty, and it would stay.
    const { names, kept } = await page.evaluate(async (build) => {
      const names = await caches.keys();
      const own = names.find((name) => name.includes(build));
      const kept = own ? (await (await caches.open(own)).keys()).map((request) => request.url).sort() : [];
      return { names, kept };
    }, build);
    const lacking = addresses.filter((address) => !kept.includes(address));
    const besides = kept.filter((address) => !addresses.includes(address));
    if (names.length === 1 && kept.length > 0 && lacking.length + besides.length === 0) return;
    if (Date.now() > deadline) {
      throw new Failure(`${what}: the caches are ${JSON.stringify(names)}, where only one for build ${build} ` +
                        `should be; it lacks ${JSON.stringify(lacking)} and holds besides ${JSON.stringify(besides)}`);
    }
    await sleep(100);
  }
}

// Every file of the build's cache byte for byte as the built site has it: the address of the
// folder is its index.html.
async function checkCacheContents(page, build, site, url, what) {
  const held = await page.evaluate(async (name) => {
    const cache = await caches.open((await caches.keys()).find((key) => key.includes(name)));
    const digests = {};
    for (const request of await cache.keys()) {
      const bytes = await (await cache.match(request)).arrayBuffer();
      digests[request.url] = [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
        .map((byte) => byte.toString(16).padStart(2, '0')).join('');
    }
    return digests;
  }, build);
  const differing = Object.entries(held).filter(([address, digest]) => {
    const name = new URL(address).pathname.slice(new URL(url).pathname.length) || 'index.html';
    const file = fs.readFileSync(path.join(site, name));
    return crypto.createHash('sha256').update(file).digest('hex') !== digest;
  }).map(([address]) => address);
  check(differing.length === 0, `${what}: the cache holds files that differ from the build's: ${differing.join(', ')}`);
}

// A second build of the site, made from a copy of the parts it was finished from with a page
// script of the module's script (page/loop.js, in mirror-gray.js) and start.js each marking the
// page, finished as the build finishes it (finish-site.cmake): a deploy that changes both.
const MARKS = [
  { part: 'mirror-gray.js', pattern: /dataset\.program\s*=\s*(["'])running\1/,
    marked: (found) => `${found},document.documentElement.dataset.deployedGlue="next"` },
  { part: 'start.js', pattern: /'use strict';/,
    marked: (found) => `${found}\ndocument.documentElement.dataset.deployedStart = 'next';` },
];

function nextBuild(parts, folder) {
  check(parts, 'the page\'s test needs --parts, the folder the site was finished from');
  const copy = path.join(folder, 'parts');
  fs.cpSync(parts, copy, { recursive: true });
  for (const { part, pattern, marked } of MARKS) {
    const file = path.join(copy, part);
    const text = fs.readFileSync(file, 'utf8');
    check(pattern.test(text), `${part} of the site's parts has no ${pattern} to mark a second build by`);
    fs.writeFileSync(file, text.replace(pattern, marked));
  }
  const site = path.join(folder, 'site');
  execFileSync('cmake', [`-DPARTS=${copy}`, `-DSITE=${site}`, '-P', path.join(copy, 'finish-site.cmake')],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  return site;
}

// What the page runs: its scripts, any style sheet of its own file and its module, by address, and the marks
// that the second build's scripts put on the page.
async function whatRuns(page) {
  return page.evaluate(() => ({
    files: [...[...document.scripts].map((script) => script.src),
            ...[...document.querySelectorAll('link[rel=stylesheet]')].map((link) => link.href),
            ...performance.getEntriesByType('resource').map((entry) => entry.name)
              .filter((name) => /\.wasm$/.test(name))].filter((address) => address !== ''),
    glue: document.documentElement.dataset.deployedGlue ?? null,
    start: document.documentElement.dataset.deployedStart ?? null,
  }));
}

// Every file the page runs named for `build`, the module among them, and the marks `mark` (null
// for the first build).
async function checkRuns(page, build, mark, what) {
  const runs = await whatRuns(page);
  const named = (name) => runs.files.some((address) => new RegExp(`/${name}\\.${build}\\.`).test(address));
  const others = runs.files.filter((address) => !address.includes(`.${build}.`));
  check(runs.glue === mark && runs.start === mark,
    `${what}: the module's script marked the page ${runs.glue} and start.js ${runs.start}, not ${mark}`);
  // The style sheet is inside index.html, so it comes with the names of the scripts it goes with.
  check(['start', 'mirror-gray'].every(named) && runs.files.some((address) => address.endsWith('.wasm')),
    `${what}: the page does not run start.js, mirror-gray.js and mirror-gray.wasm of build ${build}: ${runs.files.join(', ')}`);
  check(others.length === 0, `${what}: the page runs files of another build than ${build}: ${others.join(', ')}`);
}

// A press on the page as it is, not opened anew.
async function checkPressAsLoaded(session, program) {
  const geometry = geometryOf(await layoutOf(session.page, program.table), program.table);
  session.presses = new Presses(program);
  await checkPresses(session, program, geometry, clickOn(session, geometry, program.table),
    [program.table.buttons[0]]);
}

// The same deploy where the browser has no service worker (a private window of Firefox, a host
// that does not serve it): only the files' names keep the browser's caches from running the first
// build's scripts, kept for a year, beside the second build's page.
async function withoutWorker(t) {
  const { program } = t;
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-host-'));
  const old = t.folders.site;
  const next = nextBuild(t.folders.parts, path.join(root, 'next'));
  const folder = path.join(root, 'mirror-gray');
  deploy(old, folder, 60);
  const host = await serve(root, { cacheFor: YEAR_S, missing: 'service-worker.js' });
  const url = new URL('mirror-gray/', host.url).href;
  let session = null;
  try {
    session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
    const { page } = session;
    await openProgram(session, url, program);
    await checkRuns(page, buildOf(old), null, 'the first visit');
    deploy(next, folder, 30);
    await page.reload({ waitUntil: 'load' });
    await waitForProgram(page);
    await checkRuns(page, buildOf(next), 'next', 'one reload after the second build was deployed');
    await checkPressAsLoaded(session, program);
  } finally {
    await session?.close();
    await host.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// A host that lets the browser keep every file for a year, the site in a folder of it and another
// site's page beside it. Deployed with files 60 days old, visited, then a second build (a page
// script and start.js changed) with files 30 days old: one reload runs every file of the second
// build, whose service worker takes over with a cache of its own in place of the first one's, each
// file as the build has it. The worker keeps to the site's files: neither a file in its folder
// that is not the site's, nor a page beside it, fetched by the page or visited, is kept, and that
// page is not under it. With the host gone, the second build opens from the cache, at its address
// and with a query.
async function update(t) {
  const { program } = t;
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-host-'));
  const old = t.folders.site;
  const next = nextBuild(t.folders.parts, path.join(root, 'next'));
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
    await checkRuns(page, buildOf(old), null, 'the first visit');
    await waitForControl(page);
    await waitForCache(page, buildOf(old), siteAddresses(old, url), 'after the first visit');
    await checkCacheContents(page, buildOf(old), old, url, 'after the first visit');

    deploy(next, folder, 30);
    fs.writeFileSync(path.join(folder, 'notes.txt'), 'In the folder, not a file of the site.\n');
    await page.reload({ waitUntil: 'load' });
    await waitForProgram(page);
    await checkRuns(page, buildOf(next), 'next', 'one reload after the second build was deployed');
    await waitForCache(page, buildOf(next), siteAddresses(next, url), 'after the second build');
    await checkCacheContents(page, buildOf(next), next, url, 'after the second build');
    await checkPressAsLoaded(session, program);

    await page.evaluate(async () => {
      for (const address of ['notes.txt', '../other/page.html']) await (await fetch(address)).text();
    });
    await page.goto(new URL('other/page.html', host.url).href, { waitUntil: 'load' });
    const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
    check(!controlled, 'the page beside the site is under its service worker');

    await host.close();
    for (const address of [url, new URL('?utm=x', url).href]) {
      const geometryOffline = await openProgram(session, address, program);
      await checkRuns(page, buildOf(next), 'next', `${address} without the host`);
      await checkPresses(session, program, geometryOffline,
        clickOn(session, geometryOffline, program.table), [program.table.buttons[0]]);
    }
    // Long after the page's fetches: a worker that keeps what it passes on has had its time.
    await waitForCache(page, buildOf(next), siteAddresses(next, url), 'after the fetches outside the site');
    await session.checkNoErrors();
  } finally {
    await session?.close();
    await host.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

export default async function serviceWorker(t) {
  await t.step('a second build whole at the first reload; the service worker keeps to the site', () => update(t));
  await t.step('a second build whole at the first reload without a service worker', () => withoutWorker(t));
  if (t.browser.can.offline) await t.step('offline after one visit', () => offline(t));
  else t.cannot(`${t.browser.name}'s driver cannot cut the network: no run offline`);
}
