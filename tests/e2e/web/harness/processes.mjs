// The processes the harness starts (servers, X servers, drivers), which end with this one however
// it ends.
import { spawn } from 'node:child_process';
import os from 'node:os';

const living = new Set();
process.on('exit', () => {
  for (const started of living) started.kill();
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, () => process.exit(128 + os.constants.signals[signal]));
}

// `command` started with its standard error kept (the last of it, for a message); `stop` ends
// it and waits until it has.
export function child(command, args, options = {}) {
  const started = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'], ...options });
  living.add(started);
  let said = '';
  started.stderr?.on('data', (chunk) => { said = (said + chunk).slice(-2000); });
  const ended = new Promise((resolve) => started.on('exit', () => {
    living.delete(started);
    resolve();
  }));
  return { started, said: () => said, stop: async () => {
    if (started.exitCode === null && started.signalCode === null) started.kill();
    await ended;
  } };
}
