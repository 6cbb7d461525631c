// The page for a player who cannot see the screen, through a whole game
// played by keys on a phone-sized page, then the instructions and a
// demonstration (the first key reached with Tab, as a
// keyboard or a switch reaches it, and pressed there): at each screen the
// canvas equals the headless shot, and the accessibility tree has the
// screen's name in the title, the text the screen shows, the on-screen keys
// named for what they do there, the board as a table of cells in a game,
// and the live region saying what changed (a name typed, whose turn, each
// piece dropped, the result); axe-core finds no violation; and the screen is
// kept awake while the game is played, and let sleep after it.
//
// node page_access.mjs --page build-web/quatro.html --quatro build/quatro --chromium /usr/bin/chromium --out DIR
import { createRequire } from 'node:module';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { devices } from 'playwright-core';
import { collectErrors, focusedKey, headlessShots, press, runInBrowser, startPage, text, walkScreens }
  from './page_tools.mjs';

const { values: options } = parseArgs({
  options: { page: { type: 'string' }, quatro: { type: 'string' }, chromium: { type: 'string' },
             out: { type: 'string' } },
});
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const startTime = '11:05:00';
const out = resolve(options.out);
mkdirSync(out, { recursive: true });

const space = press('Space');
const enter = press('Enter');
// What each screen must say: `title`, rows its text must hold, on-screen
// keys by their accessible names, words the live region says, the board's
// cells by [row from the top, column] and their player, and whether the
// screen is kept awake.
const walk = [
  { wait: 3, shot: 'title', title: 'Quatro – QUATRO EM LINHA', named: ['ENTER – continuar'],
    keys: [focusedKey('ENTER', 'Return')] },
  { wait: 1, shot: 'menu', title: 'Quatro – MENU', rows: ['1 - COMECAR JOGO', '5 - SAIR PARA O DOS'],
    named: ['1 – COMECAR JOGO', '2 – UM JOGADOR', '3 – DEMONSTRACAO', '4 – INSTRUCOES', '5 – SAIR PARA O DOS'],
    keys: [text('1')] },
  { wait: 1, shot: 'setup', title: 'Quatro – JOGADORES', named: ['ENTER – confirmar', 'ESC – menu'],
    keys: [text('ANA'), enter] },
  { wait: 1, shot: 'first_mover', said: ['ANA'], named: ['C – computador', 'J – jogador', 'A – aleatoriamente'],
    keys: [text('J'), enter] },
  { wait: 1, shot: 'level', title: 'Quatro – NIVEL', named: ['ESPACO – mover', 'ENTER – jogar', 'ESC – menu'],
    keys: [space, enter] },
  { wait: 2, shot: 'game', title: 'Quatro – JOGO', said: ['vez de ANA'], awake: true,
    named: ['ESPACO – mover', 'ENTER – jogar', 'ESC – menu'], board: [[5, 2, 'vazia']], keys: [space, space, enter] },
  { wait: 8, shot: 'move_2', said: ['ANA: coluna 3'], board: [[5, 2, 'ANA']], awake: true, keys: [space, space, enter] },
  { wait: 8, shot: 'move_3', said: ['ANA: coluna 3'], board: [[4, 2, 'ANA']], keys: [space, enter] },
  { wait: 8, shot: 'move_4', said: ['ANA: coluna 2'], keys: [enter] },
  { wait: 8, shot: 'won', said: ['COMPUTADOR: coluna 4'], rows: ['Carregue numa tecla para continuar'], keys: [enter] },
  { wait: 3, shot: 'banner', title: 'Quatro – FIM DO JOGO', said: ['GANHEI'], awake: false, keys: [enter] },
  { wait: 2, shot: 'menu_again', title: 'Quatro – MENU', awake: false, keys: [text('4')] },
  { wait: 1, shot: 'instructions', title: 'Quatro – INSTRUCOES', named: ['ENTER – continuar'], keys: [space] },
  { wait: 1, shot: 'instructions_2', title: 'Quatro – INSTRUCOES', keys: [text('x')] },
  { wait: 1, shot: 'menu_from_instructions', title: 'Quatro – MENU', keys: [text('3')] },
  { wait: 1, shot: 'demonstration_level', title: 'Quatro – NIVEL', keys: [enter] },
  { wait: 6, shot: 'demonstration', title: 'Quatro – DEMONSTRACAO', awake: true, board: [[5, 3, 'COMPUTADOR']],
    keys: [press('Escape')] },
  { wait: 1, shot: 'menu_after_demonstration', title: 'Quatro – MENU', awake: false, keys: [] },
];

// What is wrong with the page's meaning at a step; its accessibility tree is kept in the out folder.
async function lookAt(page, step) {
  const tree = await page.locator('body').ariaSnapshot();
  writeFileSync(join(out, `${step.shot}.aria.txt`), tree + '\n');
  const problems = [];
  const seen = await page.evaluate(() => ({
    title: document.title,
    rows: [...document.querySelectorAll('#text p')].map((row) => row.textContent),
    named: [...document.querySelectorAll('#keys button')].map((button) => button.getAttribute('aria-label')),
    board: document.getElementById('board').hidden ? null
      : [...document.querySelectorAll('#board tbody tr')].map((row) => [...row.cells].slice(1).map((cell) => cell.textContent)),
    awake: window.wakeLocks.held,
  }));
  if (step.title && seen.title !== step.title) problems.push(`the title is ${seen.title}`);
  for (const row of step.rows ?? []) if (!seen.rows.includes(row)) problems.push(`the text has no row "${row}": ${seen.rows.join(' | ')}`);
  if (step.named && !step.named.every((name) => seen.named.includes(name))) {
    problems.push(`the on-screen keys are named ${seen.named.join(', ')}`);
  }
  for (const [row, column, player] of step.board ?? []) {
    const cell = seen.board && seen.board[row] && seen.board[row][column];
    if (cell !== player) problems.push(`the board's cell at row ${row}, column ${column} says ${cell}, not ${player}`);
  }
  if (step.awake !== undefined && seen.awake !== step.awake) problems.push(`the screen is ${seen.awake ? '' : 'not '}kept awake`);
  for (const words of step.said ?? []) {
    await page.waitForFunction((words) => document.getElementById('said').textContent.includes(words), words,
                               { timeout: 3000 })
      .catch(async () => problems.push(`the live region says "${await page.locator('#said').textContent()}", not "${words}"`));
  }
  if (!tree.includes('main:')) problems.push('no main landmark in the tree');
  await page.evaluate(axeSource);
  const { violations } = await page.evaluate(() => window.axe.run(document));
  problems.push(...violations.map((violation) => `axe: ${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target).join(', ')})`));
  return problems;
}

const shots = headlessShots(options.quatro, out, walk, startTime);
await runInBrowser(options.chromium, `${walk.length} screens said, named and kept awake as they should, axe finds nothing`, async (browser) => {
  const context = await browser.newContext({ ...devices['Pixel 7'] });
  const page = await context.newPage();
  const errors = collectErrors(page);
  // The Screen Wake Lock as the page takes and lets go of it.
  await page.addInitScript(() => {
    window.wakeLocks = { held: false };
    Object.defineProperty(navigator, 'wakeLock', { value: { request: async () => {
      const lock = new EventTarget();
      lock.release = async () => { window.wakeLocks.held = false; lock.dispatchEvent(new Event('release')); };
      window.wakeLocks.held = true;
      return lock;
    } } });
  });
  await page.goto(`${pathToFileURL(resolve(options.page))}?time=${startTime}&speed=max`);
  await startPage(page, walk);
  const problems = await walkScreens(page, walk, shots, (step) => lookAt(page, step));
  await context.close();
  return [...problems, ...errors];
});
