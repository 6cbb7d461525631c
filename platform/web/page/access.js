// The page for a person who cannot see the picture: the text the screen
// shows, as text; the screen's name in the document's title; what changes,
// said once in a live region; and the board, where the screen shows one, as
// a table of cells.
/* global pageWake */
/* exported pageAccess */
const pageAccess = (() => {
  const text = document.getElementById('text');
  const said = document.getElementById('said');
  const board = document.getElementById('board');
  let rows = [];  // the screen's text rows shown, without their blank ones
  let screen = '';
  let lastSaid = '';
  let toSay = [];
  let sayTimer = null;
  // The screens on which a game is played or shown.
  const playing = new Set(['JOGO', 'DEMONSTRACAO']);

  // What is to be said, at once when the screen settles: text that is typed
  // or drawn row by row is said as it stands then, not at each character.
  function say(words) {
    if (!words) return;
    toSay.push(words);
    clearTimeout(sayTimer);
    sayTimer = setTimeout(() => {
      said.textContent = toSay.join('. ');
      toSay = [];
    }, 300);
  }

  // A row as a reader reads it: cells that show no character are left out.
  const readable = (row) => row.replaceAll('#', ' ').replace(/\s+/g, ' ').trim();

  function showRows(shown) {
    const before = new Set(rows);
    rows = shown;
    text.replaceChildren(...rows.map((row) => Object.assign(document.createElement('p'), { textContent: row })));
    for (const row of rows) if (!before.has(row)) say(row);
  }

  return {
    // The screen's text rows, one a line, as the program shows them.
    showText(lines) { showRows(lines.split('\n').map(readable).filter((row) => row !== '')); },
    // A notice in place of the program's screen.
    showNotice(words) {
      if (words) showRows([words]);
    },
    // The screen's name, what it last said happened, and its board (rows a line, cells by tabs).
    describe(name, happened, cells) {
      if (name !== screen) {
        screen = name;
        document.title = name ? `Quatro – ${name}` : 'Quatro';
        pageWake.keepAwake(playing.has(name));
        say(name);
      }
      if (happened !== lastSaid) {
        lastSaid = happened;
        say(happened);
      }
      const lines = cells.split('\n').filter((line) => line !== '');
      board.hidden = lines.length === 0;
      const columns = lines.length ? lines[0].split('\t').length : 0;
      const head = document.createElement('tr');
      head.append(document.createElement('td'),
                  ...Array.from({ length: columns }, (_, column) => Object.assign(document.createElement('th'),
                    { scope: 'col', textContent: `coluna ${column + 1}` })));
      board.tHead.replaceChildren(...(columns ? [head] : []));
      board.tBodies[0].replaceChildren(...lines.map((line, row) => {
        const tr = document.createElement('tr');
        tr.append(Object.assign(document.createElement('th'), { scope: 'row', textContent: `linha ${lines.length - row}` }));
        for (const cell of line.split('\t')) tr.append(Object.assign(document.createElement('td'), { textContent: cell || 'vazia' }));
        return tr;
      }));
    },
  };
})();
