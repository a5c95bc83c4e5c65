#!/usr/bin/env node
// Opens the built site in real headless browsers, served from this machine's loopback by
// tools/serve.py, and drives it with real input events (the browsers' own mouse, keyboard and
// touch input, never a click in the page's JavaScript). Everything is checked on page
// screenshots in device pixels. The checks are scenarios, each a module of scenarios/ run in a
// browser; each reports every case that fails, and the run goes on to the next. It prints the
// figures of the run; they are reported, not held to.
//
// Usage: web_e2e.mjs SITE SITE_TEST PRINT_PROGRAM_TABLE [--browser NAME]... [--scenario NAME]...
//                    [--clicks N] [--screenshot PNG] [--screenshots FOLDER] [--parts FOLDER]
// Without --browser, every browser; without --scenario, every scenario. --browser none runs
// the part of a scenario that needs no browser, where it has one (the server's answers). PRINT_PROGRAM_TABLE prints the window's table as
// JSON (a .js one runs under this node). --clicks N adds a run of N clicks in Chromium for the
// memory; --screenshot saves the page in Chromium at ratio 1 after a click on the half turn;
// --screenshots saves each viewport of the table after its presses, light and dark. --parts is
// the folder that SITE was finished from (its finish-site.cmake), for a second build made from it.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Cannot, check, Failure, TooOld } from './harness/check.mjs';
import { launch } from './harness/browser.mjs';
import { programTable, windowAfter } from './harness/expected.mjs';
import { desktopViewport } from './harness/program.mjs';
import { serve } from './harness/server.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const SCENARIOS = fs.readdirSync(path.join(HERE, 'scenarios')).filter((name) => name.endsWith('.mjs'))
  .map((name) => path.basename(name, '.mjs')).sort();
const BROWSERS = ['chromium', 'firefox', 'webkit'];

function parseArguments(argv) {
  const positional = [];
  const options = { screenshot: null, screenshots: null, parts: null, clicks: 0, browsers: [], scenarios: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--screenshot') options.screenshot = path.resolve(argv[++i]);
    else if (argv[i] === '--screenshots') options.screenshots = path.resolve(argv[++i]);
    else if (argv[i] === '--parts') options.parts = path.resolve(argv[++i]);
    else if (argv[i] === '--clicks') options.clicks = Number(argv[++i]);
    else if (argv[i] === '--browser') options.browsers.push(argv[++i]);
    else if (argv[i] === '--scenario') options.scenarios.push(argv[++i]);
    else positional.push(path.resolve(argv[i]));
  }
  if (options.browsers.length === 0) options.browsers = BROWSERS;
  if (options.scenarios.length === 0) options.scenarios = SCENARIOS;
  if (positional.length !== 3 || !(options.clicks >= 0) ||
      !options.browsers.every((name) => name === 'none' || BROWSERS.includes(name)) ||
      !options.scenarios.every((name) => SCENARIOS.includes(name))) return null;
  const [site, siteTest, printer] = positional;
  return { site, siteTest, printer, ...options };
}

const started = performance.now();
const seconds = () => ((performance.now() - started) / 1000).toFixed(1);

// What the page must show: the table, the picture before any press, and what the window shows
// after a sequence of presses (the names of the buttons pressed, in turn), as the oracle says.
function programOf(printer) {
  const table = programTable(printer);
  const picture = windowAfter(printer, []).picture;
  for (const button of table.buttons) {
    check(windowAfter(printer, [button.name]).result, `no expected pixels after a press on ${button.name}`);
  }
  return { table, picture, windowAfter: (presses) => windowAfter(printer, presses) };
}

// One scenario in one browser (or none): every case that fails is reported with both names.
async function runScenario(name, browserName, shared, failures) {
  const where = browserName === 'none' ? name : `${browserName} ${name}`;
  const { default: scenario, withoutBrowser = false } = await import(`./scenarios/${name}.mjs`);
  const browser = browserName === 'none' ? null : launch(browserName);
  const t = {
    ...shared,
    browser,
    launch: (how) => launch(browserName, how),
    figure: (text) => shared.figures.push(`${where}: ${text}`),
    cannot: (line) => console.log(`${where}: ${line}`),
    step: async (what, run) => {
      try {
        await run();
        console.log(`ok ${where}: ${what} (${seconds()} s in)`);
      } catch (error) {
        if (error instanceof TooOld) throw error;
        if (error instanceof Cannot) {
          console.log(`${where}: ${what}: ${error.message}`);
          return;
        }
        const message = error instanceof Failure ? error.message : error.stack;
        failures.push(`${where}: ${what}: ${message}`);
        console.log(`FAILED ${where}: ${what}: ${message}`);
      }
    },
  };
  try {
    if (browser === null && !withoutBrowser) return;
    await scenario(t);
  } catch (error) {
    if (!(error instanceof TooOld)) {
      failures.push(`${where}: ${error instanceof Failure ? error.message : error.stack}`);
      return;
    }
    console.log(`skipped the rest of ${where}: ${error.message}`);
  } finally {
    await browser?.close();
  }
}

async function main(args) {
  const program = programOf(args.printer);
  const shared = {
    program,
    viewport: desktopViewport(program.table),
    folders: { site: args.site, siteTest: args.siteTest, parts: args.parts },
    options: args,
    figures: [],
  };
  shared.servers = {};
  const failures = [];
  try {
    shared.servers.site = await serve(args.site);
    shared.servers.siteTest = await serve(args.siteTest);
    for (const browserName of args.browsers) {
      for (const name of args.scenarios) await runScenario(name, browserName, shared, failures);
    }
  } finally {
    await shared.servers.site?.close();
    await shared.servers.siteTest?.close();
  }
  for (const figure of shared.figures) console.log(`figure ${figure}`);
  return failures;
}

const args = parseArguments(process.argv.slice(2));
if (!args) {
  console.error('Usage: web_e2e.mjs SITE SITE_TEST PRINT_PROGRAM_TABLE [--browser chromium|firefox|webkit|none]... ' +
                `[--scenario ${SCENARIOS.join('|')}]... [--clicks N] [--screenshot PNG] [--screenshots FOLDER] [--parts FOLDER]`);
  process.exit(2);
}
const failures = await main(args).catch((error) => [error instanceof Failure ? error.message : error.stack]);
if (failures.length === 0) {
  console.log(`passed in ${seconds()} s`);
} else {
  console.error(`FAILED ${failures.length} in ${seconds()} s:\n${failures.map((line) => `  ${line}`).join('\n')}`);
  process.exitCode = 1;
}
// Whatever a failed case left running (a server, a browser) does not keep the run from ending.
setTimeout(() => process.exit(), 5000).unref();
