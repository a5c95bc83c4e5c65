// The one static server, tools/serve.py, in a process of its own on a free port of the loopback.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Failure } from './check.mjs';
import { child } from './processes.mjs';

const SERVE_SCRIPT = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..', '..',
  'tools', 'serve.py');

// `folder` as tools/serve.py serves it: `cacheFor` seconds lets the browser keep each answer
// without asking (revalidated always where it is not given), `missing` names a file answered with
// a 404 as if it were not there, and `headers` go with every answer.
export function serve(folder, { cacheFor = null, missing = null, headers = {} } = {}) {
  const args = [SERVE_SCRIPT, folder, '--port', '0'];
  if (cacheFor !== null) args.push('--cache-for', String(cacheFor));
  if (missing !== null) args.push('--missing', missing);
  for (const [name, value] of Object.entries(headers)) args.push('--header', `${name}: ${value}`);
  // Its log of requests goes nowhere; before it listens, its complaint says why it could not.
  const server = child('python3', args, { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.started.stdout.on('data', (chunk) => {
      said += chunk;
      const url = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      if (url) resolve({ url: url[0], close: server.stop });
    });
    server.started.on('exit', (code) => reject(
      new Failure(`tools/serve.py ended (${code}) before it listened: ${server.said().trim()}`)));
  });
}
