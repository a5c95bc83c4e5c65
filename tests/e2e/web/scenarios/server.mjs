// tools/serve.py, ./serve's server, which the page's tests use too: without a browser, its
// answers for each file and each Accept-Encoding a client may send, and the site's size; in a
// browser, the page through it with the module sent compressed.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

import { check } from '../harness/check.mjs';
import { openPage } from '../harness/browser.mjs';
import { openProgram } from '../harness/program.mjs';
import { builtName } from '../harness/server.mjs';

// The files a server compresses, by their names' ends; the build writes a .gz and a .br of each.
const COMPRESSED = ['.html', '.css', '.js', '.wasm', '.webmanifest', '.svg'];
// What the server is to send for what a client accepts.
const ENCODINGS = [
  { accept: 'gzip, deflate, br, zstd', coding: 'br' },
  { accept: 'gzip, deflate', coding: 'gzip' },
  { accept: 'br;q=0, gzip;q=0.5', coding: 'gzip' },
  { accept: '*', coding: 'br' },
  { accept: 'identity', coding: null },
  { accept: null, coding: null },
];

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// Each file that a server compresses, as each client asks for it: compressed as the client
// accepts, the same bytes once decoded; then revalidated, and the page's policy as a header.
async function answers(site, server) {
  const names = fs.readdirSync(site).filter((name) => COMPRESSED.includes(path.extname(name)));
  for (const name of names) {
    const original = fs.readFileSync(path.join(site, name));
    for (const { accept, coding } of ENCODINGS) {
      const answer = await get(new URL(name, server.url), accept ? { 'Accept-Encoding': accept } : {});
      const sent = answer.headers['content-encoding'] ?? null;
      check(answer.status === 200 && sent === coding,
        `${name} for "${accept}": ${answer.status}, encoded ${sent}, not ${coding}`);
      const decoded = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync }[coding]?.(answer.body) ??
                      answer.body;
      check(decoded.equals(original), `${name} for "${accept}" is not the file once decoded`);
      check(/accept-encoding/i.test(answer.headers.vary ?? ''), `${name} is sent without Vary`);
    }
  }
  const page = await get(server.url, {});
  check(page.headers['cache-control'] === 'no-cache' && page.headers.etag, 'the page is sent to be kept without revalidation');
  // A file named for its build never changes under its name; the worker, named as it is, does.
  for (const [name, caching] of [[builtName(site, 'start.js'), 'public, max-age=31536000, immutable'],
    ['service-worker.js', 'no-cache']]) {
    const answer = await get(new URL(name, server.url), {});
    check(answer.headers['cache-control'] === caching, `${name} is sent with Cache-Control "${answer.headers['cache-control']}", not "${caching}"`);
  }
  const again = await get(server.url, { 'If-None-Match': page.headers.etag });
  check(again.status === 304, `the page revalidated is answered ${again.status}, not 304`);
  const policy = /http-equiv="Content-Security-Policy" content="([^"]+)"/.exec(page.body.toString());
  check(policy && page.headers['content-security-policy'] === policy[1],
    `the policy header is "${page.headers['content-security-policy']}", not the page's own`);
  for (const [name, governed] of [['service-worker.js', true], [builtName(site, 'start.js'), false]]) {
    const header = (await get(new URL(name, server.url), {})).headers['content-security-policy'];
    check((header === policy[1]) === governed && (governed || header === undefined),
      `${name} is sent with the policy header "${header}"`);
  }
  for (const [name, type] of [[builtName(site, 'mirror-gray.wasm'), 'application/wasm'],
    ['manifest.webmanifest', 'application/manifest+json']]) {
    const answer = await get(new URL(name, server.url), {});
    check(answer.headers['content-type'] === type, `${name} is sent as ${answer.headers['content-type']}`);
  }
}

function siteSize(folder) {
  let raw = 0;
  let gzipped = 0;
  let sent = 0;
  for (const entry of fs.readdirSync(folder, { recursive: true })) {
    const file = path.join(folder, entry);
    if (!fs.statSync(file).isFile() || /\.(gz|br)$/.test(entry)) continue;
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
    sent += fs.existsSync(`${file}.br`) ? fs.statSync(`${file}.br`).size : bytes.length;
  }
  const kib = (bytes) => (bytes / 1024).toFixed(1);
  return `site: ${kib(raw)} KiB, ${kib(gzipped)} KiB gzipped file by file, ${kib(sent)} KiB as ` +
         'sent to a browser that takes the .br copies';
}

// The page through it: the module sent compressed, as the browser accepts it.
async function served(t) {
  const session = await openPage(t.browser, { ...t.viewport, deviceScaleFactor: 1 });
  try {
    const { page } = session;
    let moduleCoding = 'not loaded';
    page.on('response', (response) => {
      if (response.url().endsWith('.wasm')) moduleCoding = response.headers()['content-encoding'];
    });
    await openProgram(session, t.servers.site.url, t.program);
    check(moduleCoding === 'br' || moduleCoding === 'gzip',
      `the module came encoded ${moduleCoding}, not compressed`);
    await session.checkNoErrors();
    t.figure(`${t.browser.name} through tools/serve.py: the module sent ${moduleCoding}`);
  } finally {
    await session.close();
  }
}

// Run with no browser too.
export const withoutBrowser = true;

export default async function server(t) {
  if (t.browser === null) {
    t.figure(siteSize(t.folders.site));
    await t.step('each compressed file as each client accepts it', () => answers(t.folders.site, t.servers.site));
    return;
  }
  if (!t.browser.can.requests) {
    t.cannot(`${t.browser.name}'s driver shows no answers' headers: how the module came is not seen`);
    return;
  }
  await t.step('the page through it, the module compressed', () => served(t));
}
