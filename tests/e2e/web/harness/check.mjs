// A check that fails says what the screen or the page shows instead, in words a reader can act on.

export class Failure extends Error {}

export function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// A browser older than the driver needs does not know all that it sends; the rest of its
// scenario is skipped.
export class TooOld extends Error {}

// What a browser or its driver cannot do, which a scenario then says in one line and goes on.
export class Cannot extends Error {}

export const WAIT_MS = 10000;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
