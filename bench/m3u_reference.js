#!/usr/bin/env node
// Times the npm package iptv-playlist-parser on the same files as qv-bench-m3u, for the
// side-by-side comparison. The package is not part of the project: install it anywhere
// outside the repository and point NODE_PATH at its node_modules, e.g.
//   (cd /tmp/m3u-ref && npm install iptv-playlist-parser@0.15.2)
//   NODE_PATH=/tmp/m3u-ref/node_modules node bench/m3u_reference.js FILE...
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
