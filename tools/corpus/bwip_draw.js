// Draws the corpus's bwip-js pictures: reads a JSON list of
// {out, options} from standard input, where options are bwip-js's own
// (bcid, text, scale, ...), and writes each PNG to its out path.
'use strict';
const fs = require('fs');
const bwipjs = require('bwip-js');

async function main() {
  const jobs = JSON.parse(fs.readFileSync(0, 'utf8'));
  for (const job of jobs) {
    try {
      fs.writeFileSync(job.out, await bwipjs.toBuffer(job.options));
    } catch (error) {
      process.stderr.write(`${job.out}: ${error.message || error}\n`);
      process.exitCode = 1;
    }
  }
}

main();
