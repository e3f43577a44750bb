// Drives Debian's chromium headless through the owner's pages, as an owner
// on a phone would, and checks what the page shows against the figures the
// C++ side worked out (tests/web/tst_webbrowser.cpp writes them in the JSON
// file named on the command line). Exits 1 on the first failed check.
//
//   node check.mjs config.json
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const cfg = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const PHONE = { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const DESKTOP = { width: 1280, height: 900, deviceScaleFactor: 1 };
let passed = 0;

function check(ok, what) {
  if (!ok) throw new Error(`FALHOU: ${what}`);
  passed++;
}
function equal(got, want, what) {
  check(got === want, `${what}: página ${JSON.stringify(got)}, esperado ${JSON.stringify(want)}`);
}

// "R$ 1.234,50" → 123450; "1.234" → 1234.
function number(text) {
  const t = text.replace('R$', '').replace(/\s/g, '').replace(/\./g, '');
  if (t.includes(',')) {
    const [whole, frac] = t.split(',');
    return Number(whole) * 100 + Math.sign(Number(whole) || 1) * Number(frac);
  }
  return Number(t);
}

async function noSideways(page, what) {
  const [scroll, client] = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  check(scroll <= client, `${what}: rolagem lateral (${scroll} > ${client})`);
}

async function pathOf(page) {
  return new URL(page.url()).pathname;
}

async function login(page, user, password) {
  if ((await pathOf(page)) !== '/entrar') await page.goto(cfg.url + '/entrar');
  await page.$eval('#usuario', (e) => { e.value = ''; });
  await page.type('#usuario', user);
  await page.type('#senha', password);
  const [response] = await Promise.all([page.waitForNavigation(), page.click('#entrar')]);
  return response;
}

async function message(page) {
  return page.$eval('#mensagem', (e) => e.textContent).catch(() => '');
}

async function show(page, onde, dias = '1') {
  await page.$eval('#ate', (e, v) => { e.value = v; }, cfg.dia);
  await page.select('#dias', dias);
  await page.select('#onde', onde);
  const [response] = await Promise.all([page.waitForNavigation(), page.click('#ver')]);
  equal(response.status(), 200, `página de ${onde || 'todas'}`);
}

async function figure(page, id) {
  return number(await page.$eval(`#${id}`, (e) => e.textContent));
}

async function methods(page) {
  return page.$$eval('#formas tbody tr[data-forma]', (rows) =>
    Object.fromEntries(rows.map((r) => [r.dataset.forma, r.cells[2].textContent])));
}

const browser = await puppeteer.launch({
  executablePath: cfg.chromium,
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=pt-BR',
    `--user-data-dir=${cfg.perfil}`],
});
try {
  const page = await browser.newPage();
  await page.setViewport(PHONE);

  // No page without a session: to the login form, no figure on it.
  let response = await page.goto(cfg.url + '/');
  equal(await pathOf(page), '/entrar', 'sem sessão');
  check((await page.$('#vendas')) === null, 'sem sessão não mostra números');
  const csp = response.headers()['content-security-policy'] || '';
  check(csp.includes("default-src 'none'") && csp.includes("style-src 'self'"), `política de conteúdo: ${csp}`);
  await noSideways(page, 'entrada no celular');
  await page.screenshot({ path: path.join(cfg.telas, 'web-entrada-celular.png') });

  // Wrong passwords: refused, then slowed even for the right one.
  for (let i = 0; i < 4; i++) {
    response = await login(page, cfg.outro, `errada-${i}`);
    equal(response.status(), 401, `senha errada ${i + 1}`);
    equal(await message(page), 'Usuário ou senha incorretos.', 'mensagem da senha errada');
  }
  response = await login(page, cfg.outro, cfg.outraSenha);
  equal(response.status(), 429, 'tentativa logo depois de muitas erradas');
  check((await message(page)).startsWith('Muitas tentativas.'), 'mensagem de espera');
  check(Number(response.headers()['retry-after']) > 0, 'Retry-After');
  equal(await pathOf(page), '/entrar', 'sem sessão depois da espera');

  // The owner logs in through the form.
  response = await login(page, cfg.usuario, cfg.senha);
  equal(response.status(), 200, 'entrada do dono');
  equal(await pathOf(page), '/', 'depois da entrada');
  const session = (await page.cookies()).find((c) => c.name.endsWith('quorbit_sessao'));
  check(session && session.httpOnly && session.sameSite === 'Strict', 'cookie de sessão HttpOnly e SameSite=Strict');

  // Each scope: the figures on the page are the journals' and the events'.
  for (const scope of cfg.escopos) {
    await show(page, scope.onde);
    const want = scope.diario;
    for (const id of ['vendas', 'liquido', 'bruto', 'descontos', 'acrescimos', 'entregas', 'ticketMedio', 'itens',
      'valorSangrias', 'valorSuprimentos', 'cancelamentos']) {
      equal(await figure(page, id), want[id], `${scope.onde || 'todas'}: ${id} (Resumo do Dia)`);
    }
    equal(await figure(page, 'vendas'), scope.eventos.vendas, `${scope.onde || 'todas'}: vendas (eventos)`);
    equal(await figure(page, 'liquido'), scope.eventos.liquido, `${scope.onde || 'todas'}: líquido (eventos)`);
    const shown = await methods(page);
    for (const [name, cents] of Object.entries(want.formas)) {
      equal(number(shown[name] || ''), cents, `${scope.onde || 'todas'}: forma ${name} (Resumo do Dia)`);
      equal(cents, scope.eventos.formas[name], `forma ${name} (eventos)`);
    }
    equal(Object.keys(shown).length, Object.keys(want.formas).length, 'formas mostradas');
    check((await page.$('#graficoHoras rect.barra')) !== null, 'gráfico por hora');
    await noSideways(page, `${scope.onde || 'todas'} no celular`);
    if (!scope.onde) await page.screenshot({ path: path.join(cfg.telas, 'web-dia-celular.png'), fullPage: true });
  }

  // The counter that stopped sending shows as silent; one that sends, not.
  await show(page, '');
  const rowClass = (place) => page.$eval(`#terminais tr[data-terminal="${place}"]`, (e) => e.className);
  equal(await rowClass(cfg.silencioso), 'silencioso', 'terminal parado');
  equal(await rowClass(cfg.ativo), 'ativo', 'terminal enviando');

  // A logout without the session's token (or with another) is refused.
  const cookie = `${session.name}=${session.value}`;
  for (const body of ['', 'csrf=', 'csrf=forjado']) {
    const r = await fetch(cfg.url + '/sair', {
      method: 'POST', redirect: 'manual', body,
      headers: { Cookie: cookie, 'Content-Type': 'application/x-www-form-urlencoded' },
    });
    equal(r.status, 403, `saída sem o código (${body || 'vazio'})`);
  }
  await page.reload();
  equal(await pathOf(page), '/', 'a sessão continua depois das saídas recusadas');

  // A forged session cookie, or the real one altered, gets nothing.
  for (const value of ['forjado', session.value.slice(0, -1) + (session.value.endsWith('A') ? 'B' : 'A')]) {
    const other = await browser.createBrowserContext();
    const p = await other.newPage();
    await p.setCookie({ name: session.name, value, url: cfg.url });
    await p.goto(cfg.url + '/');
    equal(await pathOf(p), '/entrar', `cookie forjado ${value.slice(0, 8)}`);
    check((await p.$('#vendas')) === null, 'cookie forjado não mostra números');
    await other.close();
  }

  // The desktop: more columns, a week.
  await page.setViewport(DESKTOP);
  await show(page, '', '7');
  check((await page.$('#graficoDias')) !== null, 'gráfico por dia na semana');
  await noSideways(page, 'semana no computador');
  await page.screenshot({ path: path.join(cfg.telas, 'web-semana-computador.png'), fullPage: true });

  // Logout through its button: the session is gone, even replayed.
  await Promise.all([page.waitForNavigation(), page.click('#sair')]);
  equal(await pathOf(page), '/entrar', 'depois de sair');
  const replay = await fetch(cfg.url + '/', { headers: { Cookie: cookie }, redirect: 'manual' });
  equal(replay.status, 303, 'cookie de uma sessão encerrada');
} catch (e) {
  console.log(e.message);
  console.log(`${passed} passed, 1 failed`);
  await browser.close();
  process.exit(1);
}
await browser.close();
console.log(`${passed} passed, 0 failed`);
