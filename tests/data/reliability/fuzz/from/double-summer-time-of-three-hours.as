@AI700  ; Ast
-qb Jul 10 1945 12:00:00pm 3:00W 0:00W   0:07:39W 51:30:26N
-zi "London double summer" "London, GB"
