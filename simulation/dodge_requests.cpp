/*
 * Tracks each request through its owner's list and its count of servers. Code that sets
 * plnena_zadost must also raise servers, because ReleaseDodgeRequest lowers it and frees the
 * request at zero.
 */
#include "simulation/dodge_requests.h"

namespace simulation {

TDodgeRequest* NewDodgeRequest(PQMUnit obj) {
  auto* req = new TDodgeRequest;
  req->owner = obj;
  req->next = obj->request;
  obj->request = req;
  return req;
}

void FreeDodgeRequest(TDodgeRequest* req, bool free) {
  if (req == nullptr) return;
  if (PQMUnit owner = req->owner; owner != nullptr) {
    // Walking the links rather than the nodes lets the head and a later entry be unlinked alike.
    for (TDodgeRequest** link = &owner->request; *link != nullptr; link = &(*link)->next) {
      if (*link == req) {
        *link = req->next;
        req->next = nullptr;
        break;
      }
    }
    req->owner = nullptr;
  }
  if (free) delete req;
}

void ReleaseDodgeRequest(PQMUnit obj) {
  TDodgeRequest* req = obj->plnena_zadost;
  if (req == nullptr) return;
  obj->plnena_zadost = nullptr;
  if (--req->servers <= 0) FreeDodgeRequest(req, true);
}

void ReleaseDodgeRequests(PQMUnit obj) {
  for (TDodgeRequest* req = obj->request; req != nullptr;) {
    // next is read first because req may be deleted below.
    TDodgeRequest* next = req->next;
    req->owner = nullptr;
    req->next = nullptr;
    if (req->servers <= 0) delete req;  // nobody serves it: nobody else would free it
    req = next;
  }
  obj->request = nullptr;
  ReleaseDodgeRequest(obj);
}

}  // namespace simulation
