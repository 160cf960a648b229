// The server scripts/web ends with: the page's files with the types browsers
// need, and one line when it cannot have its port.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { run, siteDir, sourceDir } from './support.js';

const serve = join(sourceDir, 'src/web/serve.py');

function serveWith(port) {
  return run('python3', [serve, siteDir], sourceDir, { ...process.env, SARVOK_WEB_PORT: port });
}

test('a port in use, or a value that is no port, ends the server with one line', async () => {
  const busy = createServer();
  busy.listen(0, '127.0.0.1');
  await once(busy, 'listening');
  const port = String(busy.address().port);
  try {
    const cases = [
      [port, `scripts/web: port ${port} is in use; choose another with SARVOK_WEB_PORT, ` +
        'for example SARVOK_WEB_PORT=8000 scripts/web\n'],
      ['80x', "scripts/web: SARVOK_WEB_PORT must be a port number from 0 to 65535, not '80x'\n"],
      ['65536', "scripts/web: SARVOK_WEB_PORT must be a port number from 0 to 65535, not '65536'\n"],
    ];
    for (const [value, message] of cases) {
      const r = serveWith(value);
      assert.deepEqual(r, { code: 1, stdout: '', stderr: message }, `SARVOK_WEB_PORT=${value}`);
    }
  } finally {
    busy.close();
  }
});

test('it serves the page with the types a browser needs to run it', async () => {
  const server = spawn('python3', [serve, siteDir], { env: { ...process.env, SARVOK_WEB_PORT: '0' } });
  try {
    const [line] = await once(createInterface({ input: server.stdout }), 'line');
    const url = line.match(/^Serving the show on (http:\/\/localhost:\d+) \(Ctrl\+C stops\)$/)?.[1];
    assert.ok(url, line);
    const base = url.replace('localhost', '127.0.0.1');
    const types = [['', 'text/html'], ['sarvok.js', 'text/javascript'], ['sarvok.wasm', 'application/wasm']];
    for (const [name, type] of types) {
      const response = await fetch(`${base}/${name}`);
      assert.equal(response.status, 200, name);
      assert.equal(response.headers.get('content-type'), type, name);
    }
  } finally {
    server.kill();
  }
});

test('--host serves beyond this machine, and an address that is not its own gets one line', async () => {
  const server = spawn('python3', [serve, siteDir, '0.0.0.0'], { env: { ...process.env, SARVOK_WEB_PORT: '0' } });
  try {
    const [line] = await once(createInterface({ input: server.stdout }), 'line');
    const port = line.match(/^Serving the show on http:\/\/localhost:(\d+), and from other machines at http:\/\/\S+:\1 /)?.[1];
    assert.ok(port, line);
    assert.equal((await fetch(`http://127.0.0.1:${port}/`)).status, 200);
  } finally {
    server.kill();
  }
  const cases = [
    ['192.0.2.1', "scripts/web: '192.0.2.1' is not an address of this machine; give --host one of its addresses, or 0.0.0.0 for all of them\n"],
    ['no-such-host.invalid', /^scripts\/web: cannot serve on 'no-such-host\.invalid' \(.*\); give --host an address of this machine, such as 0\.0\.0\.0 \(every network\) or 127\.0\.0\.1\n$/],
  ];
  for (const [host, message] of cases) {
    const r = run('python3', [serve, siteDir, host], sourceDir, { ...process.env, SARVOK_WEB_PORT: '0' });
    assert.equal(r.code, 1, host);
    assert.equal(r.stdout, '', host);
    if (typeof message === 'string') assert.equal(r.stderr, message, host);
    else assert.match(r.stderr, message, host);
  }
});
