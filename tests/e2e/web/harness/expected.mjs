// What the window must show: the program's one oracle, asked once for each sequence of presses.
import * as oracle from '../oracle.mjs';

const tables = new Map();
const windows = new Map();

export function programTable(printer) {
  if (!tables.has(printer)) tables.set(printer, oracle.programTable(printer));
  return tables.get(printer);
}

export function windowAfter(printer, presses) {
  const key = JSON.stringify([printer, presses]);
  if (!windows.has(key)) windows.set(key, oracle.windowAfter(printer, presses));
  return windows.get(key);
}
