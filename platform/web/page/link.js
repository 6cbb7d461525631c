// The link to a host's game, when the page plays as its partner: the
// browser's WebSocket to the host, its messages kept for the program, which
// takes them at its turns and is woken when one comes. The page joins the
// game of the link its address gives: ?join=http://ADDRESS:PORT/#CODE (the
// code may stand in the page's own fragment, where a link pasted whole puts
// it), or, served by the host itself, its own address http://ADDRESS:PORT/#CODE.
/* global pageStart */
/* exported pageLink */
const pageLink = (() => {
  const arrived = [];
  let socket = null;
  let ended = null;  // why the link ended, once it has
  const waiting = [];  // what the program sent before the socket opened

  function end(why) {
    if (ended === null) ended = why;
    pageStart.wake();
  }

  // A page left (or kept by the browser for its back button) leaves the
  // game: the host hears it at once, not once its pings go unanswered.
  addEventListener('pagehide', () => {
    if (socket && ended === null) socket.close(1000, 'the partner left');
    end('the page was left');
  });

  return {
    // The link to join, or null for a page that plays on its own.
    joins() {
      const given = new URLSearchParams(location.search).get('join');
      if (given !== null) return given.includes('#') || !location.hash ? given : given + location.hash;
      if (location.protocol === 'http:' && location.hash.length > 1) return location.origin + '/' + location.hash;
      return null;
    },
    open(address) {
      try {
        socket = new WebSocket(address);
      } catch (error) {
        end(String(error.message || error));
        return;
      }
      socket.addEventListener('open', () => {
        for (const text of waiting.splice(0)) socket.send(text);
      });
      socket.addEventListener('message', (event) => {
        arrived.push(typeof event.data === 'string' ? event.data : null);
        pageStart.wake();
      });
      socket.addEventListener('close', (event) => {
        if (event.reason) end('the host says: ' + event.reason);
        else end(event.wasClean ? 'the host ended the link' : 'the network failed');
      });
    },
    send(text) {
      if (socket && socket.readyState === WebSocket.OPEN) socket.send(text);
      else if (socket && socket.readyState === WebSocket.CONNECTING) waiting.push(text);
    },
    // The next message (null for one that is not text), or undefined when none is waiting.
    takeMessage() { return arrived.shift(); },
    get ended() { return arrived.length === 0 ? ended : null; },
    // The page's side ends it, for a reason the host is told.
    close(why) {
      if (socket) socket.close(4000, why.slice(0, 120));
      end(why);
    },
  };
})();
