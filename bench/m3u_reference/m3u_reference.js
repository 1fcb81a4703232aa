#!/usr/bin/env node
// Times the npm package iptv-playlist-parser on the same files as qv-bench-m3u, for the
// side-by-side comparison. The package is not part of the project: scripts/bench installs the
// versions of package-lock.json (checked against their hashes, no install scripts) into the
// build folder and points NODE_PATH there. By hand:
//   npm ci --prefix <folder> (with this folder's package.json and package-lock.json copied there)
//   NODE_PATH=<folder>/node_modules node bench/m3u_reference/m3u_reference.js FILE...
// Prints per file: "<file>: entries=<n> ms=<median of several parses> peak_mb=<n>".
const fs = require('fs');
const parser = require('iptv-playlist-parser');

const runs = 7;
for (const file of process.argv.slice(2)) {
  const text = fs.readFileSync(file, 'utf8');
  const times = [];
  let entries = 0;
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    const result = parser.parse(text);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    entries = result.items.length;
  }
  times.sort((a, b) => a - b);
  const peakMb = process.resourceUsage().maxRSS / 1024;
  console.log(`${file}: entries=${entries} ms=${times[runs >> 1].toFixed(1)} peak_mb=${peakMb.toFixed(1)}`);
}
